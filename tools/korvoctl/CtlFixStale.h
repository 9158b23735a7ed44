// korvoctl check --fix-stale: every stale table row (its camera answers at
// another address) rewritten to where its camera answers now, one table
// write per controller, then verified by a fresh discovery and table read;
// with --site-file each row is journaled before it is sent and completed
// with its outcome. The rules are core/site/StaleRowFix.h.
#pragma once

#include <chrono>

#include "site/SiteCheck.h"
#include "tools/korvoctl/CommandOutcome.h"
#include "tools/korvoctl/CtlOptions.h"
#include "tools/korvoctl/CtlSiteRecord.h"
#include "tools/korvoctl/CtlStation.h"
#include "tools/korvoctl/CtlSteps.h"

namespace korvo::ctl {

// The site as read (and checked) before; after: the verifying reading when
// rows were written (else the site as it was). Done: nothing to rewrite or
// every row verified; Refused, NoAnswer, NotVerified: a write or the
// verification failed; BadInput: refused before sending (a write-protected
// controller, the journal not written); Network.
CommandOutcome FixStaleRows(CCtlStation& station, const Options& options, std::chrono::milliseconds listen,
                 const SiteInput& site, CSiteRecord& record, SiteInput& after, Io& io);

}  // namespace korvo::ctl

// Upper bounds on wall-clock time in tests. Sanitizer builds run several
// times slower (and CI machines are busy), so every upper bound a test puts
// on elapsed time goes through Slack(); lower bounds stay exact.
#pragma once

#ifndef KORVO_TIME_SCALE
#define KORVO_TIME_SCALE 1
#endif

namespace korvotest {

inline constexpr long long kTimeScale = KORVO_TIME_SCALE;

constexpr long long Slack(long long ms)
{
    return ms * kTimeScale;
}

}  // namespace korvotest

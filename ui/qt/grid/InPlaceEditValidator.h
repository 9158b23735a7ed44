// What the grid's text box takes while the operator types or pastes. A name
// cell takes any character up to its byte limit (CellTextBytes: a Chinese
// character counts two); of a paste that would go beyond it, what fits is
// kept. An address cell takes digits and dots only. Every refusal is
// reported, so the box can tell the operator why nothing happened.
#pragma once

#include <QValidator>

#include <functional>

#include "texts/TextIds.h"

namespace korvo {

enum class CellContent {
    Text,     // any characters
    Address,  // a dotted address: digits and '.'
};

class InPlaceEditValidator : public QValidator {
public:
    // refused(textId): called with the text that says why a change was
    // refused or cut. The initial text is taken as it is, even where it
    // breaks the rules: only changes are checked.
    InPlaceEditValidator(CellContent content, int maxBytes, const QString& initial,
                          std::function<void(TextId textId)> refused, QObject* parent);

    State validate(QString& input, int& pos) const override;

private:
    void Refuse(TextId textId) const;

    CellContent m_content;
    int m_maxBytes;
    std::function<void(TextId)> m_refused;
    mutable QString m_accepted;  // the text as last accepted
};

}  // namespace korvo

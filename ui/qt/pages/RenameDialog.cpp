#include "ui/qt/pages/RenameDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "texts/StringTable.h"
#include "ui/qt/controls/ControlNames.h"

namespace korvo {

namespace {

// The counter's step: as far either way as a name's digits make sense.
constexpr int kStepLimit = 9999;

QString Text(TextId id)
{
    return QString::fromUtf8(LoadText(id));
}

QString Bytes(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

std::string RenameDialog::ProblemText(const RenameOutcome& outcome, const std::string& refusedName)
{
    switch (outcome.error) {
    case RenamePatternError::None: return {};
    case RenamePatternError::Empty: return LoadText(TextId::RenameEmpty);
    case RenamePatternError::MalformedCounter: return LoadText(TextId::RenameMalformedCounter);
    case RenamePatternError::TwoCounters: return LoadText(TextId::RenameTwoCounters);
    case RenamePatternError::BelowZero: return LoadText(TextId::RenameBelowZero);
    case RenamePatternError::NameRule: return LoadTextWith(TextId::RenameNameRule, refusedName);
    }
    return {};
}

RenameDialog::RenameDialog(const std::vector<std::string>& names, int hiddenTicked, QWidget* parent)
    : QDialog(parent), m_names(names)
{
    SetControlName(this, ControlId::RenameDialog);
    setWindowTitle(Text(TextId::RenameHeading));
    if (parent != nullptr) {
        setFont(parent->window()->font());
    }
    m_pattern = SetControlName(new QLineEdit(this), ControlId::RenamePatternEdit);
    m_pattern->setPlaceholderText(QStringLiteral("LOBBY-{01}"));
    m_pattern->setAccessibleName(Text(TextId::RenamePatternName));
    m_step = SetControlName(new QSpinBox(this), ControlId::RenameStepBox);
    m_step->setRange(-kStepLimit, kStepLimit);
    m_step->setValue(1);
    m_step->setAccessibleName(Text(TextId::RenameStepName));
    m_preview = SetControlName(new QTreeWidget(this), ControlId::RenamePreview);
    m_preview->setRootIsDecorated(false);
    m_preview->setHeaderLabels({Text(TextId::Name), Text(TextId::RenameNewName)});
    m_preview->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_preview->setAccessibleName(Text(TextId::RenamePreviewName));
    m_problem = SetControlName(new QLabel(this), ControlId::RenameProblem);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    auto* hidden = new QLabel(QString::fromUtf8(LoadTextWith(TextId::RenameHiddenKept, std::to_string(hiddenTicked))),
                              this);
    hidden->setVisible(hiddenTicked > 0);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = SetControlName(buttons->addButton(Text(TextId::OkButton), QDialogButtonBox::AcceptRole),
                          ControlId::RenameOkButton);
    SetControlName(buttons->addButton(Text(TextId::CancelButton), QDialogButtonBox::RejectRole),
                   ControlId::RenameCancelButton);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_outcome.Ok()) {
            accept();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pattern, &QLineEdit::textChanged, this, [this] { Update(); });
    connect(m_step, &QSpinBox::valueChanged, this, [this] { Update(); });

    auto* form = new QFormLayout;
    form->addRow(Text(TextId::RenamePatternLabel), m_pattern);
    form->addRow(Text(TextId::RenameStepLabel), m_step);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(m_preview, 1);
    layout->addWidget(hidden);
    layout->addWidget(buttons);
    resize(460, 420);
    Update();
    m_pattern->setFocus(Qt::OtherFocusReason);
}

void RenameDialog::Update()
{
    const QString typed = m_pattern->text();
    m_outcome = RenameRows(typed.toLatin1().toStdString(), m_step->value(), static_cast<int>(m_names.size()));
    // The refused name as the operator reads it. A character beyond Latin-1
    // is no byte of a name: the name rule refuses the pattern as typed.
    QString refused = Bytes(m_outcome.refusedName);
    if (QString::fromLatin1(typed.toLatin1()) != typed &&
        (m_outcome.Ok() || m_outcome.error == RenamePatternError::NameRule)) {
        m_outcome.error = RenamePatternError::NameRule;
        m_outcome.refusedIndex = 0;
        m_outcome.names.clear();
        refused = typed;
    }
    m_preview->clear();
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        QString next = i < m_outcome.names.size() ? Bytes(m_outcome.names[i]) : QString();
        if (static_cast<int>(i) == m_outcome.refusedIndex) {
            next = QStringLiteral("\u26a0 ") + refused;
        }
        m_preview->addTopLevelItem(new QTreeWidgetItem({Bytes(m_names[i]), next}));
    }
    const QString problem = QString::fromUtf8(ProblemText(m_outcome, refused.toUtf8().toStdString()));
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    m_ok->setEnabled(m_outcome.Ok() && !m_names.empty());
}

}  // namespace korvo

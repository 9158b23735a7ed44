/*
 * Builds the About box and the version text it shows. The build's version macros become strings,
 * the strings become numbers, and the numbers go into a format from the string table. The
 * constructor does all the dialog's work once: it sets the font, creates the icon, the two text
 * lines and the OK button, and derives the size from that font. Texts are loaded at construction,
 * so an open box keeps them.
 */
#include "ui/qt/widgets/AboutDialog.h"

#include "ui/qt/widgets/AppIcon.h"
#include "ui/qt/controls/ControlNames.h"
#include "ui/qt/widgets/DialogUnits.h"
#include "texts/StringTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

#ifndef KORVO_VERSION_MAJOR
#error "the build passes the program version (KORVO_VERSION_MAJOR ... KORVO_VERSION_TWEAK)"
#endif

namespace korvo {

namespace {

// A version number as the build passes it; a number the build leaves empty
// (a version of three parts has no tweak) counts as 0.
constexpr unsigned NumberOrZero(const char* text)
{
    // Reading stops at the first character that is not a digit: "12" gives 1, then 12, while ""
    // and "x" give 0.
    unsigned value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + static_cast<unsigned>(*text - '0');
    }
    return value;
}
// Two steps are needed because # does not expand its operand: with one macro the text would be the
// version macro's name, which NumberOrZero reads as 0.
#define KORVO_STRINGIFY_(x) #x
#define KORVO_STRINGIFY(x) KORVO_STRINGIFY_(x)
}  // namespace

QString FormatVersionLine(unsigned major, unsigned minor, unsigned build, unsigned /*revision*/)
{
    // The format comes from the string table; the numbers are 16-bit fields.
    const std::string& format = LoadText(TextId::AboutVersionLine);
    // Only the low 16 bits are kept: 65537 is shown as 1.
    const int majorField = static_cast<int>(major & 0xFFFFu);
    const int minorField = static_cast<int>(minor & 0xFFFFu);
    const int buildField = static_cast<int>(build & 0xFFFFu);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // This call only measures. The text may ask for three ints and then a string, in that order
    // and nothing else; the compiler cannot check a format known only at run time.
    const int length = std::snprintf(nullptr, 0, format.c_str(), majorField, minorField, buildField, "");
    if (length < 0) {
        return {};
    }
    // One byte more for the terminating NUL, which the length given to fromUtf8 leaves out again.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), majorField, minorField, buildField, "");
#pragma GCC diagnostic pop
    return QString::fromUtf8(buffer.data(), length);
}

QString ProgramVersionLine()
{
    return FormatVersionLine(NumberOrZero(KORVO_STRINGIFY(KORVO_VERSION_MAJOR)),
                             NumberOrZero(KORVO_STRINGIFY(KORVO_VERSION_MINOR)),
                             NumberOrZero(KORVO_STRINGIFY(KORVO_VERSION_PATCH)),
                             NumberOrZero(KORVO_STRINGIFY(KORVO_VERSION_TWEAK)));
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    SetControlName(this, ControlId::AboutDialog);
    QFont templateFont(QStringLiteral("Arial"));
    templateFont.setPointSize(8);
    setFont(templateFont);
    setWindowTitle(QString::fromUtf8(LoadText(TextId::AppTitle)));
    setWindowIcon(AppIcon());

    auto* icon = new QLabel(this);
    SetControlName(icon, ControlId::AboutIcon);
    icon->setPixmap(AppIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // Plain text and no buddy: ampersands are shown as they are.
    m_version = new QLabel(this);
    SetControlName(m_version, ControlId::AboutVersionLine);
    m_version->setTextFormat(Qt::PlainText);
    m_version->setText(ProgramVersionLine());

    m_secondLine = new QLabel(this);
    SetControlName(m_secondLine, ControlId::AboutSecondLine);
    m_secondLine->setTextFormat(Qt::PlainText);
    m_secondLine->setText(QString::fromUtf8(LoadText(TextId::AboutCopyright)));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlName(m_ok, ControlId::AboutOkButton);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* lines = new QVBoxLayout;
    lines->addWidget(m_version);
    lines->addWidget(m_secondLine);
    lines->addStretch(1);
    auto* side = new QVBoxLayout;
    side->addWidget(m_ok);
    side->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addLayout(lines, 1);
    layout->addLayout(side);

    // Measures the font set above, so setFont has to come first. With an average width of 6 and a
    // height of 13 pixels, 214 by 63 units give (1284 + 2) / 4 = 321 by (819 + 4) / 8 = 102
    // pixels.
    const QSize size = DialogUnitsToPixels(font(), 214, 63);
    setMinimumSize(size);
    resize(size);
}

}  // namespace korvo

// A discovery that no device answered: instead of an empty list the grid
// says which cards it asked through and the usual causes.
#include "ui/qt/pages/DeviceListPage.h"

#include <QLabel>

#include "ui/qt/controls/ControlNames.h"

namespace korvo {

namespace {
constexpr int kNothingFoundMargin = 12;
}  // namespace

void DeviceListPage::ShowNothingFound()
{
    if (RowCount() > 0 || !m_nothingFoundSource) {
        return;
    }
    const std::string text = m_nothingFoundSource();
    if (text.empty()) {
        return;
    }
    if (m_nothingFound == nullptr) {
        m_nothingFound = new QLabel(Grid()->viewport());
        SetControlName(m_nothingFound, ControlId::ListNothingFound);
        m_nothingFound->setTextFormat(Qt::PlainText);
        m_nothingFound->setWordWrap(true);
        m_nothingFound->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    m_nothingFound->setText(QString::fromUtf8(text));
    const QRect area = Grid()->viewport()->rect().adjusted(kNothingFoundMargin, kNothingFoundMargin,
                                                           -kNothingFoundMargin, -kNothingFoundMargin);
    m_nothingFound->setGeometry(area);
    m_nothingFound->show();
}

}  // namespace korvo

// The main window's Network menu: which network cards the tool sends
// through (all of them unless the operator chose). The rules of the choice are the core's (protocol/NetworkCardChoice.h);
// here the menu, the setting, the title, the log and the new inquiry.
#include "ui/qt/mainwindow/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

#include "files/DiagLog.h"
#include "lists/NothingFound.h"
#include "platform/net/NetworkCards.h"
#include "protocol/NetworkCardChoice.h"
#include "protocol/UdpClient.h"
#include "store/DeviceStore.h"
#include "model/DottedAddress.h"
#include "texts/StringTable.h"
#include "ui/qt/app/Application.h"
#include "ui/qt/camtable/CameraTablePage.h"
#include "ui/qt/controls/ControlNames.h"
#include "ui/qt/pages/CameraListPage.h"
#include "ui/qt/pages/ControllerListPage.h"
#include "ui/qt/platform/DialogService.h"
#include "ui/qt/platform/PathText.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "KorvoIPSetupDlg";

// A menu item's text as plain text: "All &cards" is "All cards", "所有网卡(&C)"
// is "所有网卡".
std::string PlainMenuText(TextId id)
{
    std::string text = LoadText(id);
    const std::size_t bracket = text.find("(&");
    if (bracket != std::string::npos) {
        text.erase(bracket, text.find(')', bracket) + 1 - bracket);
    }
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

void LogNetworkCard(const std::string& text)
{
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "%s", text.c_str());
}

}  // namespace

const std::string& MainWindow::NetworkCardInUse() const
{
    return m_udp->Interface();
}

void MainWindow::BuildNetworkMenu()
{
    // Between Edit and Language.
    m_networkMenu = new QMenu(QString::fromUtf8(LoadText(TextId::NetworkMenu)), m_menuBar);
    SetControlName(m_networkMenu, ControlId::NetworkMenu);
    const QList<QAction*> bar = m_menuBar->actions();
    QAction* before = bar.size() > 2 ? bar.at(2) : nullptr;
    if (before != nullptr) {
        m_menuBar->insertMenu(before, m_networkMenu);
    } else {
        m_menuBar->addMenu(m_networkMenu);
    }
    connect(m_networkMenu, &QMenu::aboutToShow, this, [this] { FillNetworkMenu(); });
    FillNetworkMenu();
}

void MainWindow::FillNetworkMenu()
{
    m_networkMenu->clear();
    for (QActionGroup* old : m_networkMenu->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly)) {
        delete old;
    }
    auto* group = new QActionGroup(m_networkMenu);
    group->setExclusive(true);
    for (const NetworkMenuItem& item : NetworkMenuItems(m_udp->Interface(), platform::ListNetworkCards())) {
        QString text;
        if (IsAllCards(item.card)) {
            text = QString::fromUtf8(LoadText(TextId::NetworkAllCards));
        } else if (item.card.empty()) {
            text = QString::fromUtf8(LoadText(TextId::NetworkSystemsChoice));
        } else if (item.gone) {
            text = QString::fromStdString(LoadTextWith(TextId::NetworkCardGone, item.label));
        } else {
            text = QString::fromStdString(item.label);
        }
        QAction* action = m_networkMenu->addAction(text);
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setData(QString::fromStdString(item.card));
        group->addAction(action);
        const std::string card = item.card;
        connect(action, &QAction::triggered, this, [this, card] {
            if (!ChooseNetworkCard(card)) {
                FillNetworkMenu();  // the check mark goes back to the card in use
            }
        });
    }
    AddSimulationItem();
}

void MainWindow::ReadNetworkSetting()
{
    // Nothing remembered: the default (all cards). "Interface=" (empty)
    // keeps meaning the system's choice, as it did when it was written.
    const std::string remembered = Application::Instance().GetProfileString(kNetworkSection, kNetworkInterfaceKey,
                                                                            kDefaultNetworkChoice);
    const std::vector<platform::NetworkCard> cards = platform::ListNetworkCards();
    const NetworkCardChoice choice = korvo::ChooseNetworkCard(remembered, cards);
    // Either way the setting stays for the next start (the card may be
    // plugged in by then).
    if (choice.rememberedMissing) {
        LogNetworkCard(NetworkCardLogText(choice, remembered, cards));
        SetStatusText(2, LoadTextWith(TextId::NetworkCardMissing, remembered));
        m_udp->ChangeInterface(choice.card);
    } else if (!m_udp->ChangeInterface(choice.card)) {
        LogNetworkCard("Network card " + remembered + " cannot be used: all cards for this run");
        SetStatusText(2, LoadTextWith(TextId::NetworkCardNotUsable, remembered));
        m_udp->ChangeInterface(platform::kAllNetworkCards);
    } else {
        LogNetworkCard(NetworkCardLogText(choice, remembered, cards));
    }
    UseNetworkCards(choice.rememberedMissing ? std::string() : choice.address);
    FillNetworkMenu();
}

void MainWindow::UseNetworkCards(const std::string& cardAddress)
{
    m_networkAddress = cardAddress;
    m_store->SetHostAddress(AddressFromText(cardAddress.empty() ? m_udp->HostAddress() : cardAddress));
    m_store->SetPcAddresses(PcAddressList(m_udp->HostAddress()));
    SetTitle();
}

bool MainWindow::ChooseNetworkCard(const std::string& card)
{
    // Pending edits are lost by the new inquiry: asked first, as Refresh asks.
    ListPage* page = m_activePage;
    if (page != nullptr && page->UpdatesPending()) {
        if (platform::Dialogs().MessageBox(this, QString::fromUtf8(LoadText(TextId::RefreshDiscardsUpdates)),
                                           platform::MsgBoxButtons::OkCancel,
                                           platform::MsgBoxIcon::Exclamation) != platform::MsgBoxResult::Ok) {
            return false;
        }
        page->SetUpdatesPending(false);
        if (page == m_tablePage) {
            ApplyPageState(PageState::Settled);
        }
    }
    const std::vector<platform::NetworkCard> cards = platform::ListNetworkCards();
    const NetworkCardChoice choice = korvo::ChooseNetworkCard(card, cards);
    if (choice.rememberedMissing || !m_udp->ChangeInterface(choice.card)) {
        LogNetworkCard("Network card " + card + " cannot be used");
        SetStatusText(2, LoadTextWith(TextId::NetworkCardNotUsable, card));
        return false;
    }
    LogNetworkCard(NetworkCardLogText(choice, card, cards));
    UseNetworkCards(choice.address);
    Application& app = Application::Instance();
    if (!app.WriteProfileString(kNetworkSection, kNetworkInterfaceKey, choice.card)) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kSymptom), "Network setting could not be written: %s",
                        app.SettingsPath().c_str());
        const QString text = QString::fromUtf8(LoadText(TextId::NetworkNotSaved))
                                 .replace(QStringLiteral("%s"), platform::QStringFromPath(app.SettingsPath()));
        platform::Dialogs().MessageBox(this, text, platform::MsgBoxButtons::Ok, platform::MsgBoxIcon::Exclamation);
    }
    FillNetworkMenu();

    // The list shown came from the other card: emptied and inquired anew.
    if (page == m_tablePage) {
        // The controllers come from the Controller page's inquiry: it runs
        // with that page as the one the cycles serve (it stays hidden), then
        // the Camera Table page takes the controllers found.
        m_activePage = m_controllerPage;
        m_controllerPage->Refresh();
        m_activePage = m_tablePage;
        LoadTablePage(true);
    } else if (page != nullptr) {
        page->Refresh();
    }
    return true;
}

std::string MainWindow::NothingFoundText() const
{
    if (m_store->CameraCount() > 0 || m_store->ControllerCount() > 0) {
        return {};
    }
    const std::string& inUse = m_udp->Interface();
    std::vector<std::string> asked;
    if (inUse.empty()) {
        asked.push_back(SystemsChoiceAskedThrough(m_udp->HostAddress()));
    } else {
        for (const platform::NetworkCard& card : platform::ListNetworkCards()) {
            if (IsAllCards(inUse) || card.name == inUse) {
                asked.push_back(NetworkCardLabel(card));
            }
        }
    }
    return korvo::NothingFoundText(asked);
}

void MainWindow::ReportSend(int result)
{
    const std::string& inUse = m_udp->Interface();
    if (result != 0 && !inUse.empty()) {
        SetStatusText(2, LoadTextWith(TextId::NetworkSendFailed,
                                  IsAllCards(inUse) ? PlainMenuText(TextId::NetworkAllCards) : inUse));
    }
}

}  // namespace korvo

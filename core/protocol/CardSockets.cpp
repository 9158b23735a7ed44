// CUdpClient on all cards: the card sockets, the sends out of every card (or
// of a device's cards), and the receive from every socket with the card each
// datagram came in on.
#include "protocol/CardSockets.h"

#include <algorithm>
#include <string>
#include <vector>

#include "files/DiagLog.h"
#include "protocol/Frames.h"
#include "protocol/UdpClient.h"

namespace korvo {

namespace {

constexpr const char* kUnit = "UdpClient";

}  // namespace

CardIndex ToldCard(unsigned interfaceIndex)
{
    return interfaceIndex == 0 ? kCardUnknown : static_cast<CardIndex>(interfaceIndex);
}

platform::ReceiveStatus ReceiveOnSocket(const ReceivingSocket& socket, char* buffer, std::size_t capacity,
                                        std::size_t& received, platform::Ipv4Endpoint& from, CardIndex& card)
{
    switch (socket.cardFrom) {
    case ReceivingSocket::CardFrom::TheSystem: {
        unsigned interfaceIndex = 0;
        const platform::ReceiveStatus status =
            platform::ReceiveFromCard(socket.handle, buffer, capacity, received, from, interfaceIndex);
        card = ToldCard(interfaceIndex);
        return status;
    }
    case ReceivingSocket::CardFrom::TheSocket:
        card = socket.card;
        break;
    case ReceivingSocket::CardFrom::NotTold:
        card = kCardNotTold;
        break;
    }
    return platform::ReceiveFrom(socket.handle, buffer, capacity, received, from);
}

std::vector<platform::NetworkCard> CardsOfDevice(const std::vector<platform::NetworkCard>& cards,
                                                 const std::vector<CardIndex>& deviceCards)
{
    std::vector<platform::NetworkCard> kept;
    for (const platform::NetworkCard& card : cards) {
        if (HasCard(deviceCards, ToldCard(card.index)))
            kept.push_back(card);
    }
    return kept;
}

bool CUdpClient::CardsForSetting(const std::string& frame, std::vector<platform::NetworkCard>& cards)
{
    const std::string mac = SettingRequestMac(frame);
    std::vector<CardIndex> deviceCards;
    m_analysis.DeviceCards(mac, deviceCards);
    if (deviceCards.empty()) {
        // Simulated devices come through no card: their settings go out as
        // every frame does.
        if (m_simulation == 1)
            return true;
        // Never seen through a card (not discovered, or discovered before
        // all cards were chosen): nothing is sent rather than every card.
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr),
                        "Error : no card known for device %s, the setting is not sent\n", mac.c_str());
        return false;
    }
    cards = CardsOfDevice(cards, deviceCards);
    if (cards.empty()) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr),
                        "Error : no card device %s was seen through (cards %s) is up, the setting is not sent\n",
                        mac.c_str(), CardsText(deviceCards).c_str());
        return false;
    }
    return true;
}

std::vector<platform::NetworkCard> CUdpClient::CardsInUse() const
{
    {
        std::lock_guard<std::mutex> guard(m_socketMutex);
        if (m_hasCardsForTesting)
            return m_cardsForTesting;
    }
    return platform::ListNetworkCards();
}

bool CUdpClient::SendsOnEveryCard() const
{
    std::lock_guard<std::mutex> guard(m_socketMutex);
    return SendsOnEveryCardLocked();
}

bool CUdpClient::SendsOnEveryCardLocked() const
{
    // A destination set by a test is one address: sent to once, unless the
    // test gave the cards as well.
    return m_interface == platform::kAllNetworkCards &&
           (m_destination.address == platform::Ipv4Endpoint::kLimitedBroadcast || m_hasCardsForTesting);
}

std::vector<CUdpClient::CardSocket> CUdpClient::CardSocketsFor(const std::string& interfaceName)
{
    if (interfaceName != platform::kAllNetworkCards || m_allCardsMethod != AllCardsMethod::SocketPerCard)
        return {};
    return MakeCardSockets(CardsInUse());
}

std::vector<CUdpClient::CardSocket> CUdpClient::MakeCardSockets(const std::vector<platform::NetworkCard>& cards)
{
    std::vector<CardSocket> made;
    made.reserve(cards.size());
    for (const platform::NetworkCard& card : cards) {
        CardSocket entry{card, platform::CreateDatagramSocket()};
        const SocketFailure failure = entry.handle == platform::kInvalidSocket
                                          ? SocketFailure{"Error : Create Socket", kExitCreateSocket}
                                          : ConfigureSocket(entry.handle, card.name);
        if (failure.text != nullptr) {
            // The card stays in the list without a socket: its sends count
            // as failed, the other cards carry on.
            WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr), "Error : socket for card %s\n",
                            card.name.c_str());
            if (entry.handle != platform::kInvalidSocket)
                platform::CloseSocket(entry.handle);
            entry.handle = platform::kInvalidSocket;
        }
        made.push_back(std::move(entry));
    }
    return made;
}

void CUdpClient::ReplaceCardSocketsLocked(std::vector<CardSocket> fresh)
{
    for (const CardSocket& old : m_cardSockets) {
        if (old.handle == platform::kInvalidSocket)
            continue;
        // The receive thread may be waiting on it: it closes it itself
        // between two waits.
        if (IsReceiving())
            m_retiredSockets.push_back(old.handle);
        else
            platform::CloseSocket(old.handle);
    }
    m_cardSockets = std::move(fresh);
}

std::size_t CUdpClient::CardSocketCount() const
{
    std::lock_guard<std::mutex> guard(m_socketMutex);
    std::size_t count = 0;
    for (const CardSocket& card : m_cardSockets)
        count += card.handle != platform::kInvalidSocket ? 1 : 0;
    return count;
}

int CUdpClient::SendThroughEveryCard(const char* data, std::size_t length,
                                     const std::vector<platform::NetworkCard>& cards)
{
    std::size_t reached = 0;
    for (const platform::NetworkCard& card : cards) {
        long sent;
        {
            std::lock_guard<std::mutex> guard(m_socketMutex);
            sent = platform::SendToThroughCard(m_socket.load(), data, length, m_destination, card.index, card.address);
        }
        reached += CardSendWent(sent, length, card.name) ? 1 : 0;
    }
    return CardSendsEnded(reached);
}

bool CUdpClient::CardSendWent(long sent, std::size_t length, const std::string& cardName)
{
    if (sent >= 0 && static_cast<std::size_t>(sent) == length)
        return true;
    // One card that fails (unplugged since the list was read) keeps the
    // others from nothing; it is logged by name.
    WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr), "Error : sendto through card %s\n", cardName.c_str());
    return false;
}

int CUdpClient::CardSendsEnded(std::size_t reached)
{
    m_cardsReached = reached;
    if (reached == 0) {
        WriteDiagnostic(KORVO_WHERE(kUnit, CRLog::kNetworkErr), "Error : sendto\n");
        return -1;
    }
    return 0;
}

int CUdpClient::SendFromCardSockets(const char* data, std::size_t length,
                                    const std::vector<platform::NetworkCard>& cards,
                                    const std::vector<platform::NetworkCard>& through)
{
    bool sameCards;
    {
        std::lock_guard<std::mutex> guard(m_socketMutex);
        sameCards = m_cardSockets.size() == cards.size();
        for (std::size_t i = 0; sameCards && i < cards.size(); ++i)
            sameCards = m_cardSockets[i].card == cards[i];
    }
    if (!sameCards) {
        // A card came, went or changed its address since the sockets were
        // made: new ones for the cards as they are now.
        std::vector<CardSocket> fresh = MakeCardSockets(cards);
        std::lock_guard<std::mutex> guard(m_socketMutex);
        ReplaceCardSocketsLocked(std::move(fresh));
    }
    std::size_t reached = 0;
    std::lock_guard<std::mutex> guard(m_socketMutex);
    for (const CardSocket& card : m_cardSockets) {
        if (std::find(through.begin(), through.end(), card.card) == through.end())
            continue;
        const long sent = card.handle == platform::kInvalidSocket
                              ? -1
                              : platform::SendTo(card.handle, data, length, m_destination);
        reached += CardSendWent(sent, length, card.card.name) ? 1 : 0;
    }
    return CardSendsEnded(reached);
}

void CUdpClient::ReceiveFromEverySocket(char* buffer, const std::vector<ReceivingSocket>& sockets)
{
    std::vector<platform::SocketHandle> handles;
    handles.reserve(sockets.size());
    for (const ReceivingSocket& socket : sockets)
        handles.push_back(socket.handle);
    std::vector<bool> ready;
    const int count = platform::WaitReadableAny(handles, kReceivePollTimeout, ready);
    if (count == 0) {
        ++m_receiveTimeouts;
        return;
    }
    if (count < 0) {
        TakeReceived(platform::ReceiveStatus::kError, buffer, 0, kCardNotTold);
        return;
    }
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        if (!ready[i])
            continue;
        std::size_t received = 0;
        CardIndex card = kCardNotTold;
        const platform::ReceiveStatus status =
            ReceiveOnSocket(sockets[i], buffer, kMaxDatagramSize, received, m_localAddress, card);
        if (!TakeReceived(status, buffer, received, card))
            return;
    }
}

}  // namespace korvo

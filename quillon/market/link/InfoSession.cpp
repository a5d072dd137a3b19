/*
 * Maps the link's events to the information server's own event codes and logs in once connected.
 */
#include "quillon/market/link/InfoSession.h"

#include "quillon/market/records/QuoteProtocol.h"

void CInfoSession::OnConnect(int error) {
  // Called whatever the account source gives, so a missing account skips only the login.
  LinkReady(error);
  const std::optional<TradingClientAccount> account =
      m_accountSource ? m_accountSource() : std::nullopt;
  if (!account) return;
  const InfoLoginRecord login = BuildInfoLogin(account->storedAccount, account->customerClass,
                                               m_settings.userName, m_settings.password);
  SendPacket(&login, sizeof login);
}

void CInfoSession::OnClose() { PeerClosed(EV_ON_INFO_CLOSE); }

void CInfoSession::Close() { CloseLink(EV_ON_INFO_CLOSEREMOTE); }

void CInfoSession::OnReceive() { ReadFrames(EV_ON_INFO_RECEIVE, kBodyLimit, false); }

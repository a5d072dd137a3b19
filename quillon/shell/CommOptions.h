// What the communication options dialog edits: the quote-site list and the
// proxy list of the registry, the current site and proxy, and the
// connection switches. Load reads both lists afresh; adding or modifying a
// site and modifying a stored proxy write the registry at once, deleting and
// the switches only with Save. A write made at once goes to the slot where
// that entry is stored, never to its row in the box: a delete waiting for
// Save shifts the rows, not the stored list, so a later add or modify must
// not land on another stored entry when the dialog is cancelled.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct SiteEntry {
  std::string name;
  std::string address;
  int port = 0;
  std::string userName;
  std::string password;
  std::string label;  // the text of the site box
  int slot = -1;      // where the site is stored in the registry now
};

struct ProxyEntry {
  std::string address;
  int port = 0;
  std::string userName;
  std::string password;
  int type = 0;        // 0 HTTP, 2 SOCKS5
  int userCheck = 0;   // 0 or 1
  std::string label;   // the text of the proxy box
  int slot = -1;       // where the proxy is stored now; -1 until Save
};

class CCommOptions {
 public:
  // `vip` chooses the VIP site list.
  explicit CCommOptions(bool vip) : vip_(vip) {}

  // Reads both lists; a list that cannot be opened leaves its part empty
  // and the switches cleared.
  void Load();
  // Stores everything as one registry transaction; false when the site
  // list cannot be opened or the store did not take the values, and
  // without writing when the load could not read the store (the lists held
  // are then not the stored ones).
  [[nodiscard]] bool Save();
  // The last load could not read the store: nothing can be saved.
  bool Unread() const { return unread_; }

  // The new site is written at once after the last stored site (a deleted
  // one still counts until Save); false, with nothing changed, when the
  // list cannot be opened, the load could not read the store, or the store
  // did not take the site. The new site
  // becomes the current one.
  [[nodiscard]] bool AddSite(SiteEntry site);
  // Writes the site of row `index` at once where it is stored.
  [[nodiscard]] bool ModifySite(int index, SiteEntry site);
  // Only in memory until Save; the selection moves to the same index or
  // the one before.
  void DeleteSite(int index);
  // A new proxy is kept in memory until Save; false when the proxy list
  // cannot be opened.
  bool AddProxy(ProxyEntry proxy);
  // A stored proxy is written at once where it is stored; one added in
  // this run stays in memory until Save, like its add.
  [[nodiscard]] bool ModifyProxy(int index, ProxyEntry proxy);
  void DeleteProxy(int index);

  // The kind text of a stored type and user check ("http代理" ...).
  static std::string KindText(int type, int userCheck);

  std::vector<SiteEntry> sites;
  std::vector<ProxyEntry> proxies;
  int currentSite = -1;
  int currentProxy = -1;
  int autoConnect = 0;
  int autoReconnect = 0;
  int interval = 0;  // minutes
  int useProxy = 0;

 private:
  bool vip_;
  // The site count the registry holds now: the loaded sites and those added
  // since, whatever waits to be deleted.
  int storedSites_ = 0;
  bool unread_ = false;  // the last load could not read the store
};

}  // namespace shell

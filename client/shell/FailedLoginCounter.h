// The count of refused logins shared by every running trading client of the
// user, and the event that ends them all once it passes 4.
//
// The count is the first 4 bytes (unsigned, native order) of a 10-byte file
// in the client state folder, mapped shared by each client; the other 6
// bytes are reserved. It lives as long as some client runs: the first
// client of a session starts it again at 0 and clears the event, as the
// named objects of a system whose objects vanish with their last holder
// would be.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/NamedEvent.h"

inline constexpr char kFailedLoginEventName[] = "Trvn_Net_Trade_Client_Halden";
inline constexpr char kFailedLoginMapName[] = "Trvn_Net_Trade_Client_Halden_Map_File";
// More refusals than this end every client at its login dialog.
inline constexpr uint32_t kMostFailedLogins = 4;

class CFailedLoginCounter {
 public:
  CFailedLoginCounter() = default;
  ~CFailedLoginCounter();
  CFailedLoginCounter(const CFailedLoginCounter&) = delete;
  CFailedLoginCounter& operator=(const CFailedLoginCounter&) = delete;

  // Maps the shared count of the state folder; `first` starts it at 0 and
  // clears the event. Without a folder, or when the file cannot be given
  // its disk space or mapped, a private count of 0 is used and this
  // client's refusals reach no other.
  void Open(const std::string* stateFolder, bool first);

  bool IsShared() const { return shared_ != nullptr; }
  uint32_t Count() const;
  // Adds one refusal, atomically over all clients; the new count.
  uint32_t Increment();
  // After a successful login: the refusals before it no longer count.
  void Reset();
  // Sets the event that ends every client of the user.
  void SignalAll();

  // The event's name for this user's store: kFailedLoginEventName and the
  // state folder, so no other user's clients share it.
  const std::string& EventName() const { return eventName_; }

 private:
  uint32_t* shared_ = nullptr;  // the mapped file's first 4 bytes
  uint32_t private_ = 0;
  std::string eventName_ = kFailedLoginEventName;
};

// What the local data store works on, handed in by its owner: the program
// folder its files live under, the market directory that places stocks in
// the slot files, the reply dispatcher stored answers go to, the worker
// that writes trace.dat, and the progress window of a market
// initialisation. The main frame holds one context for the program and
// hands it to every store call; a test builds its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CTraceFileWorker;
class MarketDirectory;
class StoredReplyDispatcher;

// The progress window a changed market initialisation shows while it fills
// the minute file. The window layer supplies it through the factory; with
// no factory there is no window.
class DiskProgress {
 public:
  virtual ~DiskProgress() = default;
  virtual bool IsWindow() const = 0;
  virtual void SetStatusText(const std::string& text) = 0;  // UTF-8
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetRange(int lower, int upper) = 0;
  virtual void SetStep(int step) = 0;
  virtual void SetPos(int pos) = 0;
  virtual void StepIt() = 0;
};

// Makes a modeless progress window, not yet shown, with a caption and a
// text (UTF-8).
using DiskProgressFactory =
    std::function<std::unique_ptr<DiskProgress>(const std::string& caption, const std::string& text)>;

struct StoreContext {
  std::string programFolder;
  const MarketDirectory& directory;  // not owned; outlives the context
  CTraceFileWorker& traceWorker;     // not owned; outlives the context
  StoredReplyDispatcher* dispatcher = nullptr;  // not owned; null: stored answers go nowhere
  DiskProgressFactory progressFactory;          // empty: no progress window
  // How long the trace.dat worker waits before it writes.
  std::chrono::milliseconds tracePause{3000};
  // Whether the quote session is connected now: a stored daily information
  // list of an earlier trading day is then dropped instead of answered.
  // Empty: not connected.
  std::function<bool()> isConnected;

  // Hands a stored answer to the dispatcher with the from-store flag 1 and
  // returns its result; 0 without a dispatcher.
  int PostStoredReply(const uint8_t* reply, size_t length) const;
};

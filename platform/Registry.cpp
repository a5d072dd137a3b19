#include "platform/Registry.h"
#include "platform/RegistryBatch.h"

#include "platform/ByteOrder.h"
#include "platform/PrivateFolder.h"
#include "platform/Trace.h"
#include "platform/WriteFault.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

// Schema. Keys form a tree through `parent`; the root (the current user's
// tree) is the row with id 1. AUTOINCREMENT keeps ids of deleted keys from
// being handed out again, so an open key whose row is gone is reported as
// deleted instead of silently addressing a newer key. NOCASE folds ASCII
// letters only, which is the matching that key and value names need; the
// name column keeps the spelling first written. Value rows are enumerated in
// rowid order, the order they were first written.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER NOT NULL,
  name TEXT NOT NULL COLLATE NOCASE,
  UNIQUE(parent, name));
CREATE TABLE IF NOT EXISTS vals(
  key INTEGER NOT NULL,
  name TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key, name));
INSERT OR IGNORE INTO keys(id, parent, name) VALUES(1, 0, '');
)sql";

constexpr int64_t kRootId = 1;
// How long a writer waits for another process's transaction to end.
constexpr int kBusyTimeoutMs = 30000;

// The size of the log beside the store at `path`, -1 when there is none.
off_t LogSize(const std::string& path) {
  struct stat info {};
  return stat((path + "-wal").c_str(), &info) == 0 ? info.st_size : -1;
}

// What tells one version of the store's file from another, for a
// connection that cannot write the store: its identity, size and time of
// change, and the size of the log beside it (a writer's commits are in the
// log, not yet in the file).
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  timespec changed{};
  off_t logSize = -1;  // -1: no log
  // Changed less than two seconds before the stamp: a later change within
  // the file system's clock tick keeps size and time, so such a stamp
  // proves nothing and the connection is opened afresh at each use.
  bool recent = false;

  static FileStamp Of(const std::string& path) {
    FileStamp stamp;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
      stamp.device = info.st_dev;
      stamp.inode = info.st_ino;
      stamp.size = info.st_size;
      stamp.changed = info.st_mtim;
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      stamp.recent = now.tv_sec - info.st_mtim.tv_sec < 2;
    }
    stamp.logSize = LogSize(path);
    return stamp;
  }

  // True when `later` may be another version of the file.
  bool ChangedIn(const FileStamp& later) const {
    return recent || device != later.device || inode != later.inode || size != later.size ||
           changed.tv_sec != later.changed.tv_sec || changed.tv_nsec != later.changed.tv_nsec ||
           logSize != later.logSize;
  }

  // True when `later` is the same file, whatever was written to it.
  bool SameFile(const FileStamp& later) const { return device == later.device && inode == later.inode; }
};

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// The process's one connection to the store, with its prepared statements.
// A connection never crosses fork(): a child opens its own. It is reopened
// when HOLLIS_REGISTRY names another file.
class Store {
 public:
  // Runs `body(store)` under the store's lock; kRegIoFailed when the store
  // cannot be opened, or when an operation of the open batch failed: the
  // batch can then only roll back, and nothing more may join it.
  template <typename Body>
  static RegResult With(Body&& body) {
    return Locked([&](Store& store) { return store.Broken() ? kRegIoFailed : body(store); });
  }

  // The same for the batch and the snapshot themselves, which must reach a
  // store whose batch failed.
  template <typename Body>
  static RegResult Locked(Body&& body) {
    std::lock_guard lock(Mutex());
    Store* store = Current();
    if (!store) {
      // A new store that cannot be made (a full or read-only disk) holds
      // nothing that a read could miss: only its writes fail.
      if (!HoldsNothing(RegistryFilePath())) ++ReadFailures();
      return kRegIoFailed;
    }
    return body(*store);
  }

  // The store's file is missing or empty: nothing was ever stored in it.
  static bool HoldsNothing(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) != 0 ? errno == ENOENT : info.st_size == 0;
  }

  // How many reads of this process found the store unreadable so far. A
  // write that fails is not counted: it is reported by its own result.
  static std::atomic<uint64_t>& ReadFailures() {
    static std::atomic<uint64_t> failures{0};
    return failures;
  }

  // A cached statement for a literal SQL text, reset and unbound.
  sqlite3_stmt* Statement(const char* sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
      Fail("prepare", true);
      return nullptr;
    }
    statements_.emplace(sql, statement);
    return statement;
  }

  bool Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Fail(sql);
    return false;
  }

  // A failed statement inside a batch breaks the batch: SQLite may have
  // rolled its transaction back already, and the writes after it would each
  // be committed on their own.
  void Fail(const char* what, bool read = false) {
    Trace("registry %s: %s: %s", path_.c_str(), what, sqlite3_errmsg(db_));
    if (read) ++ReadFailures();
    if (scope_ == Scope::kBatch) broken_ = true;
  }

  // A batch or a snapshot of this process holds a transaction open: the
  // operations inside it add to that transaction instead of their own.
  enum class Scope { kNone, kBatch, kSnapshot };
  bool InScope() const { return scope_ != Scope::kNone; }
  bool Broken() const { return broken_; }
  void Enter(Scope scope) { scope_ = scope; }
  void Leave() {
    scope_ = Scope::kNone;
    broken_ = false;
  }

  int64_t Changes() const { return sqlite3_changes64(db_); }
  const std::string& Path() const { return path_; }
  int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

  // Closes this process's connection; the next operation opens it again.
  static void Close() {
    std::lock_guard lock(Mutex());
    Store*& current = Slot();
    if (current && current->pid_ == getpid()) delete current;
    current = nullptr;
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }

  static Store*& Slot() {
    static Store* current = nullptr;
    return current;
  }

  Store(sqlite3* db, std::string path) : db_(db), path_(std::move(path)), pid_(getpid()) {}

  ~Store() {
    for (auto& entry : statements_) sqlite3_finalize(entry.second);
    sqlite3_close(db_);
  }

  static Store* Current() {
    Store*& current = Slot();
    const std::string path = RegistryFilePath();
    if (current && current->pid_ != getpid()) {
      // Inherited through fork(): the parent still owns that connection and
      // its locks, so it is left alone, not closed.
      current = nullptr;
    }
    if (current && (current->path_ != path || current->Outdated())) {
      delete current;
      current = nullptr;
    }
    if (!current) current = Open(path);
    return current;
  }

  static Store* Open(const std::string& path) {
    // An existing store is only opened: neither its folder nor its file
    // need be writable for reading it.
    if (access(path.c_str(), F_OK) == 0) return OpenFile(path);
    if (!CreateFile(path)) return nullptr;
    Store* store = OpenFile(path);
    if (!store) RemoveUnmade(path);
    return store;
  }

  // A store whose file was made here and whose tables could not be (a
  // full disk) leaves no empty file behind: the next open makes the store
  // afresh. A file that another process meanwhile made its store in is not
  // empty: the log mode it switches to is written in the file's first page.
  static void RemoveUnmade(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || info.st_size != 0) return;
    if (unlink(path.c_str()) != 0) {
      Trace("registry %s: cannot remove the empty file: %s", path.c_str(), strerror(errno));
    }
  }

  static Store* OpenFile(const std::string& path) {
    // Taken before the file is opened: a file put in its place meanwhile
    // only makes the connection outdated at its first use.
    const FileStamp stamp = FileStamp::Of(path);
    Store* store = Connect(path, path, SQLITE_OPEN_READWRITE);
    int tables = store ? store->Tables() : -1;
    if (tables < 0 && store && LacksItsSideFiles(store->error_)) {
      delete store;
      store = OpenReadOnly(path);
      tables = store ? store->Tables() : -1;
    }
    if (tables < 0) {
      if (store) Trace("registry %s: cannot read: %s", path.c_str(), sqlite3_errstr(store->error_));
      delete store;
      return nullptr;
    }
    // The tables are made once, by the first process that opens the store;
    // every later open only reads, and so never waits for a writer.
    if (tables < 2 && !store->PrepareRetrying()) {
      delete store;
      return nullptr;
    }
    if (store->readOnly_ || !Writable(path)) store->stamp_ = stamp;
    return store;
  }

  // What a store reports when SQLite cannot make, open or grow the files
  // beside it that it reads a store in WAL mode through (its log and the
  // shared-memory index of the log): a read-only folder or disk, a full
  // disk.
  static bool LacksItsSideFiles(int error) {
    return error == SQLITE_READONLY || error == SQLITE_CANTOPEN || error == SQLITE_IOERR;
  }

  // A store read without writing anything beside it. Without a log, or
  // with an empty one, nobody can have written to the store since its log
  // was folded in: the file alone is the whole store, read as a file
  // nobody changes, and opened afresh once another process changes it
  // (Outdated). A log that holds commits is read into this process's own
  // memory, which needs only that an index file lies beside it, whole or
  // not (a full disk leaves one that could not be grown); null where none
  // does (a read-only disk): that store cannot be read.
  static Store* OpenReadOnly(const std::string& path) {
    const bool logged = LogSize(path) > 0;
    Store* store = Connect(path, Uri(path, logged ? "mode=ro&readonly_shm=1" : "immutable=1"),
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (!store) return nullptr;
    store->readOnly_ = true;
    store->immutable_ = !logged;
    return store;
  }

  // Whether this process may write the store's file and make files beside
  // it, as its writers do.
  static bool Writable(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
    return access(path.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK | X_OK) == 0;
  }

  // A connection that cannot write the store is the reader of another
  // process's store, which that process may replace by rename. One that
  // reads the file as it stands sees nothing written later either: it is
  // outdated once the file (or the log beside it) is another than when it
  // was opened. One that reads through the log sees the commits, but keeps
  // reading the file it opened: it is outdated once another file is put in
  // its place. A batch or snapshot keeps its connection to its end.
  bool Outdated() const {
    if (!stamp_ || InScope()) return false;
    const FileStamp now = FileStamp::Of(path_);
    return immutable_ ? stamp_->ChangedIn(now) : !stamp_->SameFile(now);
  }

  // Creates the store's folder and file, private to the user, before
  // SQLite creates the file with the default mode.
  static bool CreateFile(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !CreatePrivateFolders(path.substr(0, slash))) {
      Trace("registry %s: cannot create its folder", path.c_str());
      return false;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      Trace("registry %s: cannot create: %s", path.c_str(), strerror(errno));
      return false;
    }
    close(fd);
    return true;
  }

  // A connection to the store at `path`, opened by `name` (the path or a
  // URI for it); null when SQLite refuses the file. NORMAL sync is safe
  // with WAL.
  static Store* Connect(const std::string& path, const std::string& name, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      Trace("registry %s: cannot open: %s", path.c_str(), db ? sqlite3_errmsg(db) : "no memory");
      sqlite3_close(db);
      return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    auto* store = new Store(db, path);
    store->Exec("PRAGMA synchronous=NORMAL");
    return store;
  }

  // The URI that opens `path` with the URI parameters `parameters`.
  static std::string Uri(const std::string& path, const char* parameters) {
    std::string uri = "file:";
    for (const char c : path) {
      if (c == '%' || c == '?' || c == '#') {
        static const char kHex[] = "0123456789ABCDEF";
        uri += {'%', kHex[static_cast<unsigned char>(c) >> 4], kHex[c & 0xF]};
      } else {
        uri += c;
      }
    }
    return uri + "?" + parameters;
  }

  // How many of the store's two tables exist, -1 when the store cannot be
  // read (error_ tells why). A reader in WAL mode takes no lock that a
  // writer holds.
  int Tables() {
    sqlite3_stmt* query = nullptr;
    const char* sql = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('keys', 'vals')";
    int rc = sqlite3_prepare_v2(db_, sql, -1, &query, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(query);
    const int tables = rc == SQLITE_ROW ? sqlite3_column_int(query, 0) : -1;
    error_ = rc & 0xFF;
    sqlite3_finalize(query);
    return tables;
  }

  // Two processes opening a new store at once both switch its journal
  // mode, and that step meets the other's lock without waiting on the busy
  // handler; so the whole first step is retried until the busy time-out.
  bool PrepareRetrying() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    while (const int error = Prepare()) {
      if ((error != SQLITE_BUSY && error != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  // Sets the journal mode and makes the tables; SQLITE_OK, or the primary
  // code of the step that failed. WAL lets readers run beside a writer.
  int Prepare() {
    for (const char* step : {"PRAGMA journal_mode=WAL", "BEGIN IMMEDIATE"}) {
      if (!Exec(step)) return sqlite3_errcode(db_) & 0xFF;
    }
    if (Exec(kSchema) && Exec("COMMIT")) return SQLITE_OK;
    const int error = sqlite3_errcode(db_) & 0xFF;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return error;
  }

  sqlite3* db_;
  std::string path_;
  pid_t pid_;
  int error_ = SQLITE_OK;  // of the last look at the tables
  Scope scope_ = Scope::kNone;
  bool broken_ = false;
  // Opened read-only: the store's side files could not be made or grown.
  bool readOnly_ = false;
  // Opened read-only as a file nobody changes, without the log.
  bool immutable_ = false;
  // Of the file when it was opened, for a connection that cannot write the
  // store; empty for one of its writers.
  std::optional<FileStamp> stamp_;
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// One use of a cached statement: binds, steps, reads columns, and resets
// the statement when it goes out of scope.
class Query {
 public:
  Query(Store& store, const char* sql) : store_(store), statement_(store.Statement(sql)) {}
  ~Query() {
    if (!statement_) return;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Bind(int index, int64_t value) {
    if (statement_) sqlite3_bind_int64(statement_, index, value);
    return *this;
  }
  Query& Bind(int index, std::string_view text) {
    if (statement_) sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                      SQLITE_TRANSIENT);
    return *this;
  }
  Query& BindBlob(int index, const void* data, size_t size) {
    // A null pointer would bind NULL; an empty value must stay a blob.
    static const char kEmpty = 0;
    if (statement_) sqlite3_bind_blob64(statement_, index, size ? data : &kEmpty, size,
                                        SQLITE_TRANSIENT);
    return *this;
  }

  // SQLITE_ROW, SQLITE_DONE, or an error (traced). A write under a test's
  // WriteFault fails as on a full disk.
  int Step() {
    if (!statement_) return SQLITE_ERROR;
    const bool write = !sqlite3_stmt_readonly(statement_);
    if (write && WriteFaultAt(store_.Path())) {
      store_.Fail("write fault", false);
      return SQLITE_FULL;
    }
    const int rc = sqlite3_step(statement_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) store_.Fail(sqlite3_sql(statement_), sqlite3_stmt_readonly(statement_));
    return rc;
  }

  int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
  }
  std::vector<uint8_t> Blob(int column) const {
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
  }

 private:
  Store& store_;
  sqlite3_stmt* statement_;
};

// A transaction, rolled back unless committed. A write transaction begins
// IMMEDIATE: it takes the write lock at once (waiting out other writers), so
// what it reads cannot be changed by another process before it writes. A
// read transaction only pins one snapshot and never waits for writers.
class Transaction {
 public:
  enum Kind { kRead, kWrite };
  Transaction(Store& store, Kind kind)
      : store_(store),
        inScope_(store.InScope()),
        open_(inScope_ || store.Exec(kind == kWrite ? "BEGIN IMMEDIATE" : "BEGIN")) {}
  ~Transaction() {
    if (open_ && !inScope_) store_.Exec("ROLLBACK");
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool ok() const { return open_; }
  // Inside a batch or a snapshot, that one commits.
  RegResult Commit() {
    open_ = false;
    if (inScope_) return kRegSuccess;
    return store_.Exec("COMMIT") ? kRegSuccess : kRegIoFailed;
  }

 private:
  Store& store_;
  bool inScope_;
  bool open_;
};

std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const size_t end = path.find('\\');
    const std::string_view part = path.substr(0, end);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return parts;
}

// kRegSuccess when the key row exists, kRegKeyDeleted when it is gone.
RegResult KeyState(Store& store, int64_t id) {
  Query query(store, "SELECT 1 FROM keys WHERE id = ?1");
  const int rc = query.Bind(1, id).Step();
  if (rc == SQLITE_ROW) return kRegSuccess;
  return rc == SQLITE_DONE ? kRegKeyDeleted : kRegIoFailed;
}

// The result for a lookup that found no row under key `id`: `missing` when
// the key still exists, else kRegKeyDeleted.
RegResult MissingUnder(Store& store, int64_t id, RegResult missing) {
  const RegResult state = KeyState(store, id);
  return state == kRegSuccess ? missing : state;
}

// Walks `path` down from key `start`, creating missing keys when `create`.
// The caller holds a transaction.
RegResult Walk(Store& store, int64_t start, std::string_view path, bool create, int64_t& id) {
  RegResult state = KeyState(store, start);
  if (state != kRegSuccess) return state;
  id = start;
  for (std::string_view part : SplitPath(path)) {
    Query find(store, "SELECT id FROM keys WHERE parent = ?1 AND name = ?2");
    const int rc = find.Bind(1, id).Bind(2, part).Step();
    if (rc == SQLITE_ROW) {
      id = find.Int(0);
      continue;
    }
    if (rc != SQLITE_DONE) return kRegIoFailed;
    if (!create) return kRegNotFound;
    Query insert(store, "INSERT INTO keys(parent, name) VALUES(?1, ?2)");
    if (insert.Bind(1, id).Bind(2, part).Step() != SQLITE_DONE) return kRegIoFailed;
    id = store.LastInsertId();
  }
  return kRegSuccess;
}

// Deletes the key `id`, its values and every key and value below it.
RegResult DeleteTree(Store& store, int64_t id) {
  Query values(store, R"sql(
    WITH RECURSIVE tree(id) AS (
      SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)
    DELETE FROM vals WHERE key IN tree)sql");
  if (values.Bind(1, id).Step() != SQLITE_DONE) return kRegIoFailed;
  Query keys(store, R"sql(
    WITH RECURSIVE tree(id) AS (
      SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)
    DELETE FROM keys WHERE id IN tree)sql");
  return keys.Bind(1, id).Step() == SQLITE_DONE ? kRegSuccess : kRegIoFailed;
}

// Finds the subkey at `path` below `parent` and deletes it: with everything
// below it when `recurse`, else only when it has no subkeys.
RegResult DeleteKey(int64_t parent, std::string_view path, bool recurse) {
  if (parent == 0) return kRegInvalidHandle;
  if (SplitPath(path).empty()) return kRegInvalidParameter;
  return Store::With([&](Store& store) {
    Transaction transaction(store, Transaction::kWrite);
    if (!transaction.ok()) return kRegIoFailed;
    int64_t id = 0;
    RegResult result = Walk(store, parent, path, false, id);
    if (result != kRegSuccess) return result;
    if (!recurse) {
      Query children(store, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
      const int rc = children.Bind(1, id).Step();
      if (rc == SQLITE_ROW) return kRegAccessDenied;
      if (rc != SQLITE_DONE) return kRegIoFailed;
    }
    result = DeleteTree(store, id);
    return result == kRegSuccess ? transaction.Commit() : result;
  });
}

// One entry of an enumeration under key `id`: `sql` selects the name and a
// type (?1 the key, ?2 the index).
RegResult NameAt(int64_t id, uint32_t index, const char* sql, std::string& name, RegType* type) {
  if (id == 0) return kRegInvalidHandle;
  return Store::With([&](Store& store) {
    Query query(store, sql);
    const int rc = query.Bind(1, id).Bind(2, static_cast<int64_t>(index)).Step();
    if (rc == SQLITE_DONE) return MissingUnder(store, id, kRegNoMoreItems);
    if (rc != SQLITE_ROW) return kRegIoFailed;
    name = query.Text(0);
    if (type) *type = static_cast<RegType>(query.Int(1));
    return kRegSuccess;
  });
}

// A whole enumeration under key `id`: the names that `sql` selects.
std::vector<std::string> Names(int64_t id, const char* sql) {
  std::vector<std::string> names;
  if (id == 0) return names;
  Store::With([&](Store& store) {
    Query query(store, sql);
    query.Bind(1, id);
    while (query.Step() == SQLITE_ROW) names.push_back(query.Text(0));
    return kRegSuccess;
  });
  return names;
}

}  // namespace

std::string RegistryFilePath() {
  const char* path = std::getenv("HOLLIS_REGISTRY");
  if (path && *path) return path;
  return HomeFolder() + "/.config/hollis/registry.sqlite";
}

namespace {

// Opens the store's transaction for a batch or a snapshot; false when one
// is open already or the store refuses.
bool EnterScope(Store::Scope scope, const char* begin) {
  return Store::Locked([&](Store& store) {
           if (store.InScope() || !store.Exec(begin)) return kRegIoFailed;
           store.Enter(scope);
           return kRegSuccess;
         }) == kRegSuccess;
}

}  // namespace

RegistryBatch::RegistryBatch() : open_(EnterScope(Store::Scope::kBatch, "BEGIN IMMEDIATE")) {}

RegistryBatch::~RegistryBatch() {
  if (!open_) return;
  Store::Locked([](Store& store) {
    store.Leave();
    store.Exec("ROLLBACK");
    return kRegSuccess;
  });
}

long RegistryBatch::Commit() {
  if (!open_) return kRegInvalidHandle;
  open_ = false;
  return Store::Locked([](Store& store) {
    const bool broken = store.Broken();
    store.Leave();
    if (!broken && store.Exec("COMMIT")) return kRegSuccess;
    store.Exec("ROLLBACK");
    return kRegIoFailed;
  });
}

RegistrySnapshot::RegistrySnapshot()
    : failures_(Store::ReadFailures()), open_(EnterScope(Store::Scope::kSnapshot, "BEGIN")) {}

bool RegistrySnapshot::Failed() const { return Store::ReadFailures() != failures_; }

RegistrySnapshot::~RegistrySnapshot() {
  if (!open_) return;
  Store::Locked([](Store& store) {
    store.Leave();
    // A read may have written (a password rewritten protected): keep it.
    if (!store.Exec("COMMIT")) store.Exec("ROLLBACK");
    return kRegSuccess;
  });
}

void CloseRegistryStore() { Store::Close(); }

RegKey::RegKey(RegKey&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

RegKey& RegKey::operator=(RegKey&& other) noexcept {
  id_ = std::exchange(other.id_, 0);
  return *this;
}

RegKey::~RegKey() = default;

void RegKey::Close() { id_ = 0; }

RegResult RegKey::Resolve(int64_t start, std::string_view path, bool create) {
  if (start == 0) return kRegInvalidHandle;
  int64_t id = 0;
  // Creating a key that exists only reads it, so that a store that cannot
  // be written still opens every key it holds.
  const auto walk = [&](bool creating) {
    return Store::With([&](Store& store) {
      Transaction transaction(store, creating ? Transaction::kWrite : Transaction::kRead);
      if (!transaction.ok()) return kRegIoFailed;
      const RegResult walked = Walk(store, start, path, creating, id);
      return walked == kRegSuccess ? transaction.Commit() : walked;
    });
  };
  RegResult result = walk(false);
  if (result == kRegNotFound && create) result = walk(true);
  Close();
  if (result == kRegSuccess) id_ = id;
  return result;
}

RegResult RegKey::Create(RegRoot, std::string_view path) { return Resolve(kRootId, path, true); }
RegResult RegKey::Create(const RegKey& parent, std::string_view path) {
  return Resolve(parent.id_, path, true);
}
RegResult RegKey::Open(RegRoot, std::string_view path) { return Resolve(kRootId, path, false); }
RegResult RegKey::Open(const RegKey& parent, std::string_view path) {
  return Resolve(parent.id_, path, false);
}

RegResult RegKey::SetValue(std::string_view name, RegType type, const void* data, size_t size) {
  if (!IsOpen()) return kRegInvalidHandle;
  if (!data && size) return kRegInvalidParameter;
  return Store::With([&](Store& store) {
    // One statement, so it is atomic on its own: the value is written only
    // while its key exists, and a rewrite keeps the name's first spelling
    // and its place in the enumeration.
    Query upsert(store, R"sql(
      INSERT INTO vals(key, name, type, data)
        SELECT ?1, ?2, ?3, ?4 WHERE EXISTS (SELECT 1 FROM keys WHERE id = ?1)
      ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data)sql");
    upsert.Bind(1, id_).Bind(2, name).Bind(3, static_cast<int64_t>(type)).BindBlob(4, data, size);
    if (upsert.Step() != SQLITE_DONE) return kRegIoFailed;
    return store.Changes() > 0 ? kRegSuccess : kRegKeyDeleted;
  });
}

RegResult RegKey::QueryValue(std::string_view name, RegType& type,
                             std::vector<uint8_t>& data) const {
  if (!IsOpen()) return kRegInvalidHandle;
  return Store::With([&](Store& store) {
    Query query(store, "SELECT type, data FROM vals WHERE key = ?1 AND name = ?2");
    const int rc = query.Bind(1, id_).Bind(2, name).Step();
    if (rc == SQLITE_DONE) return MissingUnder(store, id_, kRegNotFound);
    if (rc != SQLITE_ROW) return kRegIoFailed;
    type = static_cast<RegType>(query.Int(0));
    data = query.Blob(1);
    return kRegSuccess;
  });
}

RegResult RegKey::SetStringValue(std::string_view name, std::string_view text) {
  std::string bytes(text);
  bytes.push_back('\0');
  return SetValue(name, RegType::String, bytes.data(), bytes.size());
}

RegResult RegKey::QueryStringValue(std::string_view name, std::string& text,
                                   size_t maxBytes) const {
  RegType type = RegType::None;
  std::vector<uint8_t> data;
  const RegResult result = QueryValue(name, type, data);
  if (result != kRegSuccess) return result;
  if (type != RegType::String) return kRegInvalidData;
  if (data.size() > maxBytes) return kRegMoreData;
  const auto* bytes = reinterpret_cast<const char*>(data.data());
  text.assign(bytes, strnlen(bytes, data.size()));
  return kRegSuccess;
}

RegResult RegKey::SetDWORDValue(std::string_view name, uint32_t value) {
  uint8_t bytes[4];
  StoreLE<uint32_t>(bytes, value);
  return SetValue(name, RegType::Dword, bytes, sizeof bytes);
}

RegResult RegKey::QueryDWORDValue(std::string_view name, uint32_t& value) const {
  RegType type = RegType::None;
  std::vector<uint8_t> data;
  const RegResult result = QueryValue(name, type, data);
  if (result != kRegSuccess) return result;
  if (type != RegType::Dword || data.size() != 4) return kRegInvalidData;
  value = LoadLE<uint32_t>(data.data());
  return kRegSuccess;
}

RegResult RegKey::SetBinaryValue(std::string_view name, const void* data, size_t size) {
  return SetValue(name, RegType::Binary, data, size);
}

RegResult RegKey::QueryBinaryValue(std::string_view name, std::vector<uint8_t>& data) const {
  RegType type = RegType::None;
  std::vector<uint8_t> bytes;
  const RegResult result = QueryValue(name, type, bytes);
  if (result != kRegSuccess) return result;
  if (type != RegType::Binary) return kRegInvalidData;
  data = std::move(bytes);
  return kRegSuccess;
}

RegResult RegKey::DeleteValue(std::string_view name) {
  if (!IsOpen()) return kRegInvalidHandle;
  return Store::With([&](Store& store) {
    Query erase(store, "DELETE FROM vals WHERE key = ?1 AND name = ?2");
    if (erase.Bind(1, id_).Bind(2, name).Step() != SQLITE_DONE) return kRegIoFailed;
    return store.Changes() > 0 ? kRegSuccess : MissingUnder(store, id_, kRegNotFound);
  });
}

RegResult RegKey::DeleteSubKey(std::string_view name) { return DeleteKey(id_, name, false); }

RegResult RegKey::RecurseDeleteKey(std::string_view path) { return DeleteKey(id_, path, true); }

RegResult RegKey::EnumKey(uint32_t index, std::string& name) const {
  return NameAt(id_, index,
                "SELECT name, 0 FROM keys WHERE parent = ?1 ORDER BY name LIMIT 1 OFFSET ?2", name,
                nullptr);
}

RegResult RegKey::EnumValue(uint32_t index, std::string& name, RegType* type) const {
  return NameAt(id_, index,
                "SELECT name, type FROM vals WHERE key = ?1 ORDER BY rowid LIMIT 1 OFFSET ?2", name,
                type);
}

std::vector<std::string> RegKey::SubKeyNames() const {
  return Names(id_, "SELECT name FROM keys WHERE parent = ?1 ORDER BY name");
}

std::vector<std::string> RegKey::ValueNames() const {
  return Names(id_, "SELECT name FROM vals WHERE key = ?1 ORDER BY rowid");
}

}  // namespace platform

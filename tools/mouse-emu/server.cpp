/*
 * Runs the emulator. A listener thread per pipe name keeps spare pipe instances waiting and hands
 * each connected instance to a connection thread. That thread either stores the output reports
 * written on an interface pipe or answers control requests through Execute. Impl's mutex mu guards
 * the interfaces' state and the connection list. Its condition variable changed is notified when a
 * listener settles, a connection starts or finishes, or an output or set feature arrives. Plug and
 * Unplug flip an interface's plugged flag, and Settle waits until its listener has created or
 * dropped the pipe instances. Only then are reads aborted, connections closed and device-change
 * notices sent.
 */
#include "server.h"

#include <dbt.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "control_client.h"
#include "device_notice.h"
#include "win32/handle.h"

namespace mouse_emu {
namespace {

// Listening instances kept ready per pipe name, so that openings in quick succession (a
// search's probe, then the reader's own handle) never find the pipe busy.
constexpr int kSpareInstances = 4;
constexpr DWORD kPipeBuffer = 64 * 1024;
// A write to one client gives up after a second, and AbortReads waits at most two seconds for each
// watcher's ack.
constexpr DWORD kWriteTimeoutMs = 1000;
constexpr DWORD kAckTimeoutMs = 2000;

// Widens byte by byte, which gives the right text only for ASCII, as IsValid requires of the
// device path.
std::wstring Widen(std::string_view s) {
  return std::wstring(s.begin(), s.end());
}

// One connected pipe instance, shared between its Serve thread and the callers that write to it or
// close it; the thread's lambda holds a shared_ptr, so the object outlives its removal from the
// list.
struct Connection {
  int iface = -1;  // -1: a control connection
  std::mutex io;   // guards `pipe` against closing while a report is written
  win32::UniqueHandle pipe;
  // Manual-reset: once set it stays set, so every later wait on it, Serve's read and AbortReads'
  // wait alike, sees the connection ending.
  win32::UniqueHandle close{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  // Auto-reset, set by Serve when a watcher sends a message starting with "ack".
  win32::UniqueHandle ack{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  // Set after a control client sent "watch"; from then on that connection only receives unplug
  // notices and sends acks.
  std::atomic<bool> watcher{false};
  // Set under mu as Serve's last step; Live, Disconnect, WaitForOpenHandles and StartConnection's
  // reclaiming all go by it.
  std::atomic<bool> finished{false};
  std::thread thread;
};

// The state of one interface: outputs and featuresSet only grow, while featureAnswers keeps one
// answer per report id, each SetFeatureReport replacing the earlier one.
struct Iface {
  InterfaceInfo info;
  std::vector<Bytes> outputs;
  std::vector<Bytes> featuresSet;
  std::map<std::uint8_t, Bytes> featureAnswers;
  // Auto-reset, set by Settle so that the listener re-reads plugged and requested.
  win32::UniqueHandle wake{::CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  std::thread listener;
  // Plug/unplug requests made and the last one the listener has put into effect.
  int requested = 0;
  // settled starts below requested so that the constructor waits for the listener's first pass,
  // which records generation 0.
  int settled = -1;
};

}  // namespace

// Turns backslashes into '#' and lowers A to Z only, then appends '#', the index and a braced
// GUID: hardware ID "HID\Abc" with index 2 gives kDevicePathPrefix followed by "hid#abc#2#{...}".
std::string MakeDevicePath(std::string_view hardwareId, std::uint32_t index) {
  std::string path = kDevicePathPrefix;
  for (char c : hardwareId) {
    if (c == '\\') c = '#';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    path += c;
  }
  path += '#' + std::to_string(index) + "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  return path;
}

struct Server::Impl {
  mutable std::mutex mu;
  mutable std::condition_variable changed;
  std::vector<std::unique_ptr<Iface>> ifaces;
  std::vector<std::shared_ptr<Connection>> connections;
  // stop is manual-reset, so one SetEvent ends every listener; stopRequested is only for the owner
  // to wait on after a "stop" request.
  win32::UniqueHandle stop{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  win32::UniqueHandle stopRequested{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::thread controlListener;
  // Stays -1 until the control listener's first pass has created its instances.
  int controlSettled = -1;
  // Holds the session-wide named mutex while the server runs.
  win32::UniqueHandle instanceMutex;
  bool running = false;

  // ifaces is filled only by the constructor, so At and size() read it without mu; the fields
  // inside each Iface and the connection list are read and changed under mu.
  Iface* At(std::size_t i) const { return i < ifaces.size() ? ifaces[i].get() : nullptr; }

  // Each call adds one more instance under the same pipe name; it is overlapped so that
  // ConnectNamedPipe can be waited on together with stop and wake.
  HANDLE NewInstance(const std::wstring& name) {
    return ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                              PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                              PIPE_UNLIMITED_INSTANCES, kPipeBuffer, kPipeBuffer, 0, nullptr);
  }

  // Keeps spare instances of one pipe name listening (for an interface only while it is
  // plugged) and hands each connected one to a connection thread.
  void Listen(int iface) {
    // iface -1 is the control pipe, which has no wake event and is always wanted.
    const std::wstring name =
        iface < 0 ? std::wstring(kControlPipe) : Widen(ifaces[iface]->info.devicePath);
    HANDLE wake = iface < 0 ? nullptr : ifaces[iface]->wake.get();
    struct Slot {
      win32::UniqueHandle pipe;
      win32::UniqueHandle event{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
      OVERLAPPED ov{};
    };
    Slot slots[kSpareInstances];
    // Cancels a pending ConnectNamedPipe and waits for it to end before closing, so the system no
    // longer completes into ov or signals event of a slot that is reused.
    auto drop = [](Slot& s) {
      if (!s.pipe) return;
      ::CancelIoEx(s.pipe.get(), &s.ov);
      DWORD n;
      ::GetOverlappedResult(s.pipe.get(), &s.ov, &n, TRUE);
      s.pipe.reset();
    };
    // Starts an asynchronous connect; a client that connected between CreateNamedPipeW and
    // ConnectNamedPipe gives ERROR_PIPE_CONNECTED, so the event is set by hand to handle it like a
    // completed connect, and any other failure leaves the slot empty.
    auto arm = [&](Slot& s, HANDLE pipe) {
      s.pipe.reset(pipe);
      if (!s.pipe) return;
      s.ov = OVERLAPPED{};
      s.ov.hEvent = s.event.get();
      ::ResetEvent(s.event.get());
      if (!::ConnectNamedPipe(pipe, &s.ov)) {
        const DWORD e = ::GetLastError();
        if (e == ERROR_PIPE_CONNECTED) {
          ::SetEvent(s.event.get());
        } else if (e != ERROR_IO_PENDING) {
          s.pipe.reset();
        }
      }
    };
    // Each pass reads the wanted state and generation under mu, brings the slots into line,
    // records the generation as settled, then waits for stop, wake or a connect.
    for (;;) {
      bool wanted = true;
      int generation = 0;
      if (iface >= 0) {
        std::lock_guard<std::mutex> lock(mu);
        wanted = ifaces[iface]->info.plugged;
        generation = ifaces[iface]->requested;
      }
      // events holds stop, then wake when there is one, then one event per armed slot, and slotOf
      // maps an events index back to its slot: for an interface with four armed slots n is 6 and
      // slotOf[2..5] are 0..3.
      HANDLE events[2 + kSpareInstances];
      int slotOf[2 + kSpareInstances];
      DWORD n = 0;
      events[n++] = stop.get();
      if (wake) events[n++] = wake;
      for (int k = 0; k < kSpareInstances; ++k) {
        // Unplugged: every instance is closed so that opening the pipe name fails.
        if (!wanted) {
          drop(slots[k]);
          continue;
        }
        if (!slots[k].pipe) arm(slots[k], NewInstance(name));
        // A slot whose instance could not be created is skipped this pass and retried on the next.
        if (!slots[k].pipe) continue;
        slotOf[n] = k;
        events[n++] = slots[k].event.get();
      }
      {
        // The pipe name now exists (or is gone) as requested.
        std::lock_guard<std::mutex> lock(mu);
        (iface < 0 ? controlSettled : ifaces[iface]->settled) = generation;
        changed.notify_all();
      }
      const DWORD w = ::WaitForMultipleObjects(n, events, FALSE, INFINITE);
      // Index 0 is stop; a result at or past n covers WAIT_FAILED, since an INFINITE wait cannot
      // time out; both end the listener.
      if (w == WAIT_OBJECT_0 || w >= WAIT_OBJECT_0 + n) break;
      // A wake only restarts the loop so that plugged is read again.
      if (events[w - WAIT_OBJECT_0] == wake) continue;
      Slot& s = slots[slotOf[w - WAIT_OBJECT_0]];
      DWORD bytes;
      // Either outcome means a client is attached; the handle moves to the connection and the
      // emptied slot is armed anew on the next pass.
      if (::GetOverlappedResult(s.pipe.get(), &s.ov, &bytes, FALSE) ||
          ::GetLastError() == ERROR_PIPE_CONNECTED) {
        StartConnection(iface, std::move(s.pipe));
      } else {
        // A failed connect is closed; the next pass creates a fresh instance.
        s.pipe.reset();
      }
    }
    // On stop every instance still waiting is cancelled and closed.
    for (auto& s : slots) drop(s);
  }

  void StartConnection(int iface, win32::UniqueHandle pipe) {
    auto c = std::make_shared<Connection>();
    c->iface = iface;
    c->pipe = std::move(pipe);
    std::vector<std::shared_ptr<Connection>> done;
    {
      std::lock_guard<std::mutex> lock(mu);
      // Reclaim connections whose clients left.
      auto it = std::stable_partition(connections.begin(), connections.end(),
                                      [](const auto& x) { return !x->finished; });
      // The finished connections were moved to the end; they leave the list here and are joined
      // after mu is released.
      done.assign(std::make_move_iterator(it), std::make_move_iterator(connections.end()));
      connections.erase(it, connections.end());
      // Checked under the same mu that Unplug sets plugged under, so a new connection either sees
      // plugged false here or is already in the list when Disconnect collects it.
      if (iface >= 0 && !ifaces[iface]->info.plugged) {
        // Opened in the moment the interface was unplugged: refused like a vanished device.
        ::DisconnectNamedPipe(c->pipe.get());
        c->pipe.reset();
      } else {
        // Started under the lock, so that the thread object is complete before anyone can
        // find the connection finished and join it.
        c->thread = std::thread([this, c] { Serve(*c); });
        connections.push_back(c);
        changed.notify_all();
      }
    }
    // Each of these has set finished, so join waits only for its thread's last steps.
    for (auto& d : done) d->thread.join();
  }

  // Disconnect and the destructor end this loop by signalling close, which ReadMessage is given as
  // its event to stop on.
  void Serve(Connection& c) {
    for (;;) {
      auto message = ReadMessage(c.pipe.get(), INFINITE, c.close.get());
      if (!message) break;
      // On an interface pipe every message is one output report, stored whole.
      if (c.iface >= 0) {
        std::lock_guard<std::mutex> lock(mu);
        ifaces[c.iface]->outputs.emplace_back(message->begin(), message->end());
        changed.notify_all();
        continue;
      }
      // A watcher's messages are only acks; any other text is ignored and gets no reply.
      if (c.watcher) {
        if (message->rfind("ack", 0) == 0) ::SetEvent(c.ack.get());
        continue;
      }
      std::string reply;
      if (*message == "watch") {
        c.watcher = true;
        reply = "ok";
      } else {
        // Other requests run on this connection's thread through Execute, so a long one such as
        // stream holds up only this client.
        reply = owner->Execute(*message);
      }
      std::lock_guard<std::mutex> io(c.io);
      // Written under io so that AbortReads' notices and this reply never write at the same time,
      // and a failed write ends the connection.
      if (!WriteMessage(c.pipe.get(), reply, kWriteTimeoutMs)) break;
    }
    {
      // Closing without disconnecting first: the client's next read fails with
      // ERROR_BROKEN_PIPE, as when a pipe server goes away.
      std::lock_guard<std::mutex> io(c.io);
      c.pipe.reset();
    }
    ::SetEvent(c.close.get());  // also tells a waiting AbortReads that no answer will come
    std::lock_guard<std::mutex> lock(mu);
    // Set last, under mu, so that waiters on changed see it.
    c.finished = true;
    changed.notify_all();
  }

  // A snapshot of the unfinished connections of one interface (-1 for control), taken under mu so
  // that callers can write to them without holding mu.
  std::vector<std::shared_ptr<Connection>> Live(int iface, bool watchers) const {
    std::lock_guard<std::mutex> lock(mu);
    std::vector<std::shared_ptr<Connection>> list;
    for (const auto& c : connections) {
      if (c->finished || c->iface != iface) continue;
      if (watchers && !c->watcher) continue;
      list.push_back(c);
    }
    return list;
  }

  // Tells the replacement libraries in every client process to abort the reads pending on
  // the interface's handles, and waits until each has done so.
  void AbortReads(std::size_t iface) {
    // For interface 1 the notice is "unplug 1".
    const std::string notice = "unplug " + std::to_string(iface);
    std::vector<std::shared_ptr<Connection>> told;
    // ack is reset before the notice goes out, so only an ack sent after it ends the wait below.
    for (auto& w : Live(-1, true)) {
      ::ResetEvent(w->ack.get());
      std::lock_guard<std::mutex> io(w->io);
      // pipe is null once Serve has closed it; a watcher whose write fails is not waited for.
      if (w->pipe && WriteMessage(w->pipe.get(), notice, kWriteTimeoutMs)) {
        told.push_back(w);
      }
    }
    // Waits up to kAckTimeoutMs for each watcher in turn, ending early when it closes; a timeout
    // is not reported.
    for (auto& w : told) {
      HANDLE events[2] = {w->ack.get(), w->close.get()};
      ::WaitForMultipleObjects(2, events, FALSE, kAckTimeoutMs);
    }
  }

  // Signals close on each open connection of the interface and waits on changed until every one of
  // them has set finished; connections started later are not in the list.
  void Disconnect(int iface) {
    auto list = Live(iface, false);
    for (auto& c : list) ::SetEvent(c->close.get());
    std::unique_lock<std::mutex> lock(mu);
    changed.wait(lock, [&] {
      return std::all_of(list.begin(), list.end(),
                         [](const auto& c) { return c->finished.load(); });
    });
  }

  // Has the listener put the interface's new state into effect before returning.
  void Settle(Iface& f) {
    // Worked through: after the first pass requested and settled are 0; Unplug makes requested 1
    // and sets wake; the listener's next pass reads plugged false and generation 1, drops its
    // instances and records settled 1, which ends this wait.
    std::unique_lock<std::mutex> lock(mu);
    const int generation = ++f.requested;
    ::SetEvent(f.wake.get());
    changed.wait(lock, [&] { return f.settled >= generation; });
  }

  bool plugged(std::size_t i) const {
    std::lock_guard<std::mutex> lock(mu);
    return i < ifaces.size() && ifaces[i]->info.plugged;
  }

  Server* owner = nullptr;
};

Server::Server(std::vector<InterfaceInfo> interfaces) : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    auto f = std::make_unique<Iface>();
    f->info = std::move(interfaces[i]);
    // Indexes follow the vector order, whatever index the caller set.
    f->info.index = static_cast<std::uint32_t>(i);
    if (f->info.devicePath.empty() && !f->info.hardwareIds.empty()) {
      f->info.devicePath = MakeDevicePath(f->info.hardwareIds[0], f->info.index);
    }
    // An invalid description ends construction early with running false, so no thread starts and
    // the destructor does nothing.
    if (!IsValid(f->info)) return;
    impl_->ifaces.push_back(std::move(f));
  }
  // One emulator a session: the replacement libraries know only one control pipe.
  impl_->instanceMutex.reset(::CreateMutexW(nullptr, FALSE, L"mouse-emu-server"));
  // CreateMutexW also returns a handle when the name already exists, so ERROR_ALREADY_EXISTS has
  // to be checked; running then stays false.
  if (!impl_->instanceMutex || ::GetLastError() == ERROR_ALREADY_EXISTS) return;
  impl_->running = true;
  impl_->controlListener = std::thread([this] { impl_->Listen(-1); });
  for (std::size_t i = 0; i < impl_->ifaces.size(); ++i) {
    impl_->ifaces[i]->listener = std::thread([this, i] { impl_->Listen(static_cast<int>(i)); });
  }
  // Serving starts when every pipe name can be opened.
  std::unique_lock<std::mutex> lock(impl_->mu);
  // Waits for every listener's first pass: the control listener's settled leaves -1 and each
  // interface's settled reaches its requested, which is 0.
  impl_->changed.wait(lock, [&] {
    if (impl_->controlSettled < 0) return false;
    for (const auto& f : impl_->ifaces) {
      if (f->settled < f->requested) return false;
    }
    return true;
  });
}

Server::~Server() {
  if (!impl_->running) return;
  // The device goes away as a whole: readers elsewhere see their reads aborted first.
  for (std::size_t i = 0; i < impl_->ifaces.size(); ++i) {
    // Reads are aborted first, while the watcher connections are still open, so that the notices
    // can still reach them.
    if (plugged(i)) impl_->AbortReads(i);
  }
  ::SetEvent(impl_->stop.get());
  // With the listeners joined, no new connection can start after the list is copied below.
  impl_->controlListener.join();
  for (auto& f : impl_->ifaces) f->listener.join();
  // Copied under mu and joined outside it, since each Serve thread takes mu as its last step.
  std::vector<std::shared_ptr<Connection>> all;
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    all = impl_->connections;
  }
  for (auto& c : all) ::SetEvent(c->close.get());
  for (auto& c : all) {
    if (c->thread.joinable()) c->thread.join();
  }
}

bool Server::running() const {
  return impl_->running;
}
HANDLE Server::stop_requested() const {
  return impl_->stopRequested.get();
}
std::size_t Server::size() const {
  return impl_->ifaces.size();
}

std::vector<InterfaceInfo> Server::Interfaces() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  std::vector<InterfaceInfo> list;
  for (const auto& f : impl_->ifaces) list.push_back(f->info);
  return list;
}

// Example with input length 8: 07 01 becomes 07 01 00 00 00 00 00 00, and a 10-byte report loses
// its last two bytes; an input length of 0 leaves nothing to send.
std::size_t Server::SendInputReport(std::size_t iface, const Bytes& report) {
  Iface* f = impl_->At(iface);
  if (!f || !plugged(iface) || report.empty()) return 0;
  // The system always delivers whole reports of the interface's input length.
  Bytes whole = report;
  whole.resize(f->info.inputReportLength, 0);
  if (whole.empty()) return 0;
  const std::string message(whole.begin(), whole.end());
  std::size_t sent = 0;
  // Each write holds the connection's io so it cannot overlap Serve closing the pipe; a client
  // whose write does not finish within kWriteTimeoutMs is not counted.
  for (auto& c : impl_->Live(static_cast<int>(iface), false)) {
    std::lock_guard<std::mutex> io(c->io);
    if (c->pipe && WriteMessage(c->pipe.get(), message, kWriteTimeoutMs)) ++sent;
  }
  return sent;
}

std::size_t Server::OpenHandles(std::size_t iface) const {
  if (!impl_->At(iface)) return 0;
  return impl_->Live(static_cast<int>(iface), false).size();
}

// Counts under mu at each notification and waits for exactly count, so it also serves to wait for
// handles to close.
bool Server::WaitForOpenHandles(std::size_t iface, std::size_t count, DWORD timeoutMs) const {
  if (!impl_->At(iface)) return false;
  std::unique_lock<std::mutex> lock(impl_->mu);
  return impl_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    std::size_t n = 0;
    for (const auto& c : impl_->connections) {
      if (!c->finished && c->iface == static_cast<int>(iface)) ++n;
    }
    return n == count;
  });
}

bool Server::Unplug(std::size_t iface) {
  Iface* f = impl_->At(iface);
  if (!f) return false;
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    // Checked and changed under mu, so of two concurrent calls only one goes on.
    if (!f->info.plugged) return false;
    f->info.plugged = false;
  }
  impl_->Settle(*f);  // no new openings
  // Reads are aborted before the handles are disconnected, and the notices go out only after both.
  impl_->AbortReads(iface);
  impl_->Disconnect(static_cast<int>(iface));
  SendInterfaceNotice(DBT_DEVICEREMOVECOMPLETE, DevicePath(iface));
  SendNodesChanged();
  return true;
}

// There are no reads to abort: the listener only has to create instances again before the arrival
// notice goes out.
bool Server::Plug(std::size_t iface) {
  Iface* f = impl_->At(iface);
  if (!f) return false;
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    if (f->info.plugged) return false;
    f->info.plugged = true;
  }
  impl_->Settle(*f);
  SendInterfaceNotice(DBT_DEVICEARRIVAL, DevicePath(iface));
  SendNodesChanged();
  return true;
}

std::wstring Server::DevicePath(std::size_t iface) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  Iface* f = impl_->At(iface);
  return f ? Widen(f->info.devicePath) : std::wstring();
}

bool Server::plugged(std::size_t iface) const {
  return impl_->plugged(iface);
}

std::vector<Bytes> Server::OutputReports(std::size_t iface) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  Iface* f = impl_->At(iface);
  return f ? f->outputs : std::vector<Bytes>{};
}

// outputs only grows, so once count is reached the wait stays satisfied.
bool Server::WaitForOutputReports(std::size_t iface, std::size_t count, DWORD timeoutMs) const {
  Iface* f = impl_->At(iface);
  if (!f) return false;
  std::unique_lock<std::mutex> lock(impl_->mu);
  return impl_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return f->outputs.size() >= count; });
}

std::vector<Bytes> Server::FeatureReportsSet(std::size_t iface) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  Iface* f = impl_->At(iface);
  return f ? f->featuresSet : std::vector<Bytes>{};
}

// Example with feature length 4: 05 01 is stored as 05 01 00 00 under id 5, replacing an earlier
// answer for 5; with length 0 the answer keeps only the report id byte.
void Server::SetFeatureReport(std::size_t iface, const Bytes& report) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  Iface* f = impl_->At(iface);
  if (!f || report.empty()) return;
  Bytes whole = report;
  whole.resize(std::max<std::size_t>(f->info.featureReportLength, 1), 0);
  f->featureAnswers[report[0]] = std::move(whole);
}

namespace {

// The reply is "ok" followed by one hex line per report, oldest first, or "ok" alone when there
// are none.
std::string ListLines(const std::vector<Bytes>& reports) {
  std::string s = "ok";
  for (const auto& r : reports) s += "\n" + ToHex(r);
  return s;
}

// Paces `count` reports at `rate` a second; each carries the performance counter at sending.
std::string Stream(Server& server, std::size_t iface, std::uint32_t count, std::uint32_t rate,
                   std::uint8_t reportId, std::size_t length) {
  LARGE_INTEGER freq, start, now;
  ::QueryPerformanceFrequency(&freq);
  ::QueryPerformanceCounter(&start);
  std::uint32_t delivered = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    // Report k is due k/rate seconds after start: at rate 1000 and a counter frequency of
    // 10,000,000, report 3 is due 30,000 ticks after start.
    const LONGLONG due = start.QuadPart + freq.QuadPart * k / rate;
    for (;;) {
      ::QueryPerformanceCounter(&now);
      const LONGLONG ahead = due - now.QuadPart;
      if (ahead <= 0) break;
      // Sleeps one millisecond less than what remains, so the loop wakes early and spins the rest.
      const LONGLONG ms = ahead * 1000 / freq.QuadPart;
      ::Sleep(ms > 1 ? static_cast<DWORD>(ms - 1) : 0);  // the last millisecond is spun out
    }
    ::QueryPerformanceCounter(&now);
    // Counted when queued for at least one handle; the timestamp is read just before sending.
    if (server.SendInputReport(iface, TimestampReport(reportId, now.QuadPart, length))) ++delivered;
  }
  ::QueryPerformanceCounter(&now);
  // The reply gives the delivered count, the elapsed microseconds and the counter frequency, so
  // the client can turn report timestamps into time.
  const LONGLONG us = (now.QuadPart - start.QuadPart) * 1000000 / freq.QuadPart;
  return "ok " + std::to_string(delivered) + " " + std::to_string(us) + " " +
         std::to_string(freq.QuadPart);
}

}  // namespace

std::string Server::Execute(std::string_view request) {
  const auto w = SplitWords(request);
  if (w.empty()) return "error empty request";
  const std::string_view cmd = w[0];
  if (cmd == "list") {
    std::string s = "ok";
    for (const auto& info : Interfaces()) s += "\n" + FormatInterface(info);
    return s;
  }
  if (cmd == "stop") {
    ::SetEvent(impl_->stopRequested.get());
    return "ok";
  }
  if (cmd == "status") {
    std::string s = "ok";
    for (const auto& info : Interfaces()) {
      s += "\ninterface " + std::to_string(info.index) +
           (info.plugged ? " plugged" : " unplugged") + ", handles " +
           std::to_string(OpenHandles(info.index)) + ", outputs " +
           std::to_string(OutputReports(info.index).size()) + ", features set " +
           std::to_string(FeatureReportsSet(info.index).size()) + "\n  " + info.devicePath;
    }
    return s;
  }
  // Every request from here on names an interface by a decimal or 0x number as its second word.
  if (w.size() < 2) return "error missing interface";
  const auto index = ParseNumber(w[1], 0xFFFF);
  if (!index || !impl_->At(*index)) return "error no such interface";
  const std::size_t i = *index;
  // Each request also needs its exact word count; a wrong count falls through to "error unknown
  // request".
  if (cmd == "unplug" && w.size() == 2) return Unplug(i) ? "ok" : "error not plugged";
  if (cmd == "plug" && w.size() == 2) return Plug(i) ? "ok" : "error already plugged";
  if (cmd == "outputs" && w.size() == 2) return ListLines(OutputReports(i));
  if (cmd == "features" && w.size() == 2) return ListLines(FeatureReportsSet(i));
  if (cmd == "send" && w.size() == 3) {
    const auto bytes = FromHex(w[2]);
    if (!bytes || bytes->empty()) return "error bad report";
    return "ok " + std::to_string(SendInputReport(i, *bytes));
  }
  if (cmd == "feature" && w.size() == 3) {  // the answer to HidD_GetFeature
    const auto bytes = FromHex(w[2]);
    if (!bytes || bytes->empty()) return "error bad report";
    SetFeatureReport(i, *bytes);
    return "ok";
  }
  // Looked up under mu; when no answer was set for that id, the reply carries ERROR_GEN_FAILURE as
  // a decimal code.
  if (cmd == "getfeature" && w.size() == 3) {
    const auto id = ParseNumber(w[2], 0xFF);
    if (!id) return "error bad report id";
    std::lock_guard<std::mutex> lock(impl_->mu);
    const auto& answers = impl_->At(i)->featureAnswers;
    const auto it = answers.find(static_cast<std::uint8_t>(*id));
    if (it == answers.end()) return "error " + std::to_string(ERROR_GEN_FAILURE);
    return "ok " + ToHex(it->second);
  }
  // Stores the buffer as sent and notifies changed, which WaitForOutputReports-style waiters may
  // use.
  if (cmd == "setfeature" && w.size() == 3) {
    const auto bytes = FromHex(w[2]);
    if (!bytes || bytes->empty()) return "error bad report";
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->At(i)->featuresSet.push_back(*bytes);
    impl_->changed.notify_all();
    return "ok";
  }
  if (cmd == "stream" && (w.size() == 4 || w.size() == 5)) {
    const auto count = ParseNumber(w[2], 10000000);
    const auto rate = ParseNumber(w[3], 100000);
    // The report id defaults to 9 when the fifth word is left out; the length is the interface's
    // input report length, and the reply comes only after the whole stream has been sent.
    const auto id = w.size() == 5 ? ParseNumber(w[4], 0xFF) : std::optional<std::uint32_t>(9);
    if (!count || !rate || *rate == 0 || !id) return "error bad stream arguments";
    return Stream(*this, i, *count, *rate, static_cast<std::uint8_t>(*id),
                  impl_->At(i)->info.inputReportLength);
  }
  return "error unknown request";
}

}  // namespace mouse_emu

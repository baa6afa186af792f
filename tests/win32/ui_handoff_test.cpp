// Calls from worker threads into the owner thread: order, errors, nesting, joins, and messages
// that come from elsewhere.
#include "win32/ui_handoff.h"

#include <gtest/gtest.h>
#include <process.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "win32/handle.h"

namespace {

constexpr wchar_t kClass[] = L"UiHandoffTest";

template <class F>
bool PumpUntil(F done, DWORD timeoutMs = 10000) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    if (done()) return true;
    if (::GetTickCount64() >= end) return false;
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 5, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

// A thread running `body`, joined (without serving anything) at the latest on destruction.
class Worker {
 public:
  explicit Worker(std::function<void()> body) : body_(std::move(body)) {
    thread_.reset(reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, &Main, this, 0, nullptr)));
  }
  ~Worker() { ::WaitForSingleObject(thread_.get(), INFINITE); }
  HANDLE handle() const { return thread_.get(); }
  bool Ended() const { return ::WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0; }

 private:
  static unsigned __stdcall Main(void* self) {
    static_cast<Worker*>(self)->body_();
    return 0;
  }
  std::function<void()> body_;
  win32::UniqueHandle thread_;
};

TEST(UiHandoff, CallsRunOnTheOwnerThreadAndPassTheirErrorsBack) {
  win32::UiHandoff handoff(kClass);
  const DWORD owner = ::GetCurrentThreadId();
  std::vector<int> order;  // touched only on the owner thread
  std::atomic<int> finished{0};
  std::atomic<bool> rethrown{false};
  std::vector<std::unique_ptr<Worker>> workers;
  for (int w = 0; w < 3; ++w) {
    workers.push_back(std::make_unique<Worker>([&, w] {
      for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(handoff.Call([&] {
          EXPECT_EQ(::GetCurrentThreadId(), owner);
          order.push_back(w * 100 + i);
        }));
      }
      if (w == 0) {
        try {
          handoff.Call([] { throw std::runtime_error("handler failed"); });
        } catch (const std::runtime_error&) {
          rethrown = true;
        }
      }
      ++finished;
    }));
  }
  ASSERT_TRUE(PumpUntil([&] { return finished == 3; }));
  EXPECT_TRUE(rethrown);
  ASSERT_EQ(order.size(), 60u);
  // Each worker's calls arrive in its own order.
  for (int w = 0; w < 3; ++w) {
    int last = -1;
    for (int v : order) {
      if (v / 100 != w) continue;
      EXPECT_GT(v % 100, last);
      last = v % 100;
    }
  }
  EXPECT_EQ(handoff.Served(), 61u);
}

// Anyone can send or post the wake-up message with any parameters: nothing is read through
// them, queued calls still run exactly once, and a call started early by such a message is
// still waited for by its worker.
TEST(UiHandoff, StrayMessagesAreHarmless) {
  win32::UiHandoff handoff(kClass);
  const HWND found = ::FindWindowExW(HWND_MESSAGE, nullptr, kClass, nullptr);
  ASSERT_EQ(found, handoff.window());
  const LPARAM hostile[] = {0, 1, 0x41414141, -1};
  for (UINT message = WM_APP; message <= WM_APP + 2; ++message) {
    for (LPARAM lp : hostile) {
      ::SendMessageW(found, message, static_cast<WPARAM>(lp), lp);
      ::PostMessageW(found, message, static_cast<WPARAM>(lp), lp);
    }
  }
  std::atomic<int> runs{0};
  std::atomic<bool> aboutToCall{false}, returned{false}, returnedDuringCall{false};
  Worker worker([&] {
    aboutToCall = true;
    handoff.Call([&] {
      ++runs;
      // A message loop of the call's own, in which the worker's own wake-up arrives.
      PumpUntil([] { return false; }, 300);
      returnedDuringCall = returned.load();
    });
    returned = true;
  });
  while (!aboutToCall) ::Sleep(1);
  ::Sleep(100);  // the call is queued and its worker waits for its wake-up to be handled
  // Sent from this thread, a stray message runs the queue at once, before the wake-up.
  ::SendMessageW(found, WM_APP + 1, 0, 0x41414141);
  ASSERT_TRUE(PumpUntil([&] { return worker.Ended(); }));
  EXPECT_FALSE(returnedDuringCall) << "the worker left its call while it still ran";
  EXPECT_EQ(runs, 1);
}

// A worker blocked in Call() while the owner joins it is served by the join; calls that arrive
// while a call runs a message loop are served inside it.
TEST(UiHandoff, JoinServesWaitingWorkersAndCallsNest) {
  win32::UiHandoff handoff(kClass);
  std::atomic<bool> sent{false};
  int served = 0;
  Worker blocked([&] {
    sent = true;
    handoff.Call([&] { ++served; });
  });
  while (!sent) ::Sleep(1);
  ::Sleep(50);  // no messages run: the worker now waits in its call
  handoff.JoinServing(blocked.handle());
  EXPECT_TRUE(blocked.Ended());
  EXPECT_EQ(served, 1);

  std::atomic<bool> innerDone{false};
  std::unique_ptr<Worker> inner;
  Worker outer([&] {
    handoff.Call([&] {
      inner = std::make_unique<Worker>([&] {
        handoff.Call([] {});
        innerDone = true;
      });
      PumpUntil([&] { return innerDone.load(); });
    });
  });
  ASSERT_TRUE(PumpUntil([&] { return outer.Ended(); }));
  EXPECT_TRUE(innerDone);
  inner.reset();
}

// Posted work runs on the owner thread in the order posted, only once that thread processes
// messages, whoever posted it; a posting thread does not wait for it.
TEST(UiHandoff, PostedWorkRunsLaterOnTheOwnerThread) {
  win32::UiHandoff handoff(kClass);
  const DWORD owner = ::GetCurrentThreadId();
  std::vector<int> order;  // touched only on the owner thread
  handoff.Post([&] { order.push_back(0); });
  EXPECT_TRUE(order.empty()) << "posted work ran inside Post";
  std::atomic<bool> posted{false};
  Worker worker([&] {
    for (int i = 1; i <= 3; ++i) {
      handoff.Post([&, i] {
        EXPECT_EQ(::GetCurrentThreadId(), owner);
        order.push_back(i);
      });
    }
    posted = true;
  });
  ::WaitForSingleObject(worker.handle(), INFINITE);  // no messages run meanwhile
  EXPECT_TRUE(posted);
  EXPECT_TRUE(order.empty());
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 4; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace

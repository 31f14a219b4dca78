// Idle tasks on the Windows message loop: they run once, after the posted messages and
// painting that are already due, and not at all once their object has gone.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/idle_task.h"

namespace {

// Lets NotingProc record into the running test's vector; it is nullptr outside a test, so messages
// that reach the window later record nothing.
std::vector<std::string>* g_order = nullptr;

constexpr UINT kPosted = WM_APP + 1;

LRESULT CALLBACK NotingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      if (g_order != nullptr) g_order->push_back("paint");
      return 0;
    }
    case kPosted:
      if (g_order != nullptr) g_order->push_back("posted");
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// A shown window with its whole client area waiting to be painted.
class NotingWindow {
 public:
  NotingWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = NotingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"IdleTaskTestWindow";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, L"IdleTaskTestWindow", L"idle task test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    // Marking the whole client area invalid makes a WM_PAINT due, so painting is already owed when
    // the task is made.
    InvalidateRect(window_, nullptr, TRUE);
  }
  ~NotingWindow() { DestroyWindow(window_); }
  HWND Handle() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// Dispatches messages until `done` answers true or `milliseconds` have passed.
template <typename Done>
void PumpUntil(Done done, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  // Unsigned subtraction gives the right elapsed time even across a GetTickCount wrap.
  while (!done() && GetTickCount() - start < milliseconds) {
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } else {
      // With the queue empty, waits up to 10 ms or until input arrives, so the loop neither spins
      // nor sits on a new message.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
}

TEST(IdleTaskWin32, RunsOnceAfterThePostedMessagesAndPaintingAlreadyDue) {
  std::vector<std::string> order;
  g_order = &order;
  NotingWindow window;
  platform::IdleTask task([&] { order.push_back("task"); });
  PostMessageW(window.Handle(), kPosted, 0, 0);
  EXPECT_TRUE(task.Pending());

  PumpUntil([&] { return !task.Pending(); }, 5000);
  // Pumping on after the task has run lets a second run or a late message show up in the order.
  PumpUntil([] { return false; }, 100);
  // Cleared before order leaves scope, since DestroyWindow in ~NotingWindow still sends messages
  // to NotingProc.
  g_order = nullptr;
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "paint", "task"}));
}

TEST(IdleTaskWin32, DestroyedBeforeItsTurnItNeverRuns) {
  int runs = 0;
  auto task = std::make_unique<platform::IdleTask>([&] { ++runs; });
  // Destroyed before any message is pumped; the 200 ms of pumping that follows gives a leftover
  // run every chance to appear.
  task.reset();
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(runs, 0);
}

TEST(IdleTaskWin32, TheTaskMayEndItsOwnObject) {
  int runs = 0;
  std::unique_ptr<platform::IdleTask> task;
  task = std::make_unique<platform::IdleTask>([&] {
    // The callback ends its own IdleTask while running; the test expects one run, an empty pointer
    // and no second call.
    task.reset();
    ++runs;
  });
  PumpUntil([&] { return runs > 0; }, 5000);
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(task, nullptr);
}

}  // namespace

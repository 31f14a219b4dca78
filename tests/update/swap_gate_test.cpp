// When a verified download is swapped in: now, after the game window, never (a copy was
// restarted before it came, or a swap failed in this run). The gate's state lives for the
// whole process, so each case runs in a child process of its own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

#include "update/swap_gate.h"

namespace {

namespace fs = std::filesystem;
using update::SwapRequestResult;

// The child's directory: its downloads and its product log.
std::string g_directory;

// A download to hand to the gate, in the child's directory.
std::string MakeDownload(const char* name = "12345launcher") {
  if (g_directory.empty()) {
    char pattern[] = "/tmp/swap-gate-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return {};
    g_directory = pattern;
    setenv("XDG_STATE_HOME", pattern, 1);
  }
  const std::string download = g_directory + "/" + name;
  std::ofstream(download) << "verified";
  return download;
}

// Ends the child: status 0 when `held`, else 1 with `what` on its error output.
[[noreturn]] void Finish(bool held, const char* what) {
  std::error_code ignored;
  if (!g_directory.empty()) fs::remove_all(g_directory, ignored);
  if (!held) std::fprintf(stderr, "%s\n", what);
  std::fflush(stderr);
  _exit(held ? 0 : 1);
}

struct Case {
  const char* name;
  std::function<void()> before;  // what happened before the download came
  SwapRequestResult expected;
  bool downloadKept;
  bool waiting;  // whether the update then waits for the game window's end
};

TEST(SwapGate, WhatBecomesOfAVerifiedDownloadThatComesWhileTheSwapCannotBeMadeNow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Case cases[] = {
      {"the game window is open: the update waits for its end", [] { update::GameWindowOpened(); },
       SwapRequestResult::deferred, true, true},
      {"the game window's restart started a copy already: the download is left to the copy",
       [] {
         update::GameWindowOpened();
         if (update::RestartThroughWaitingUpdate()) Finish(false, "a restart went through an update not there");
       },
       SwapRequestResult::superseded, false, false},
      {"a swap failed in this run: none is tried again",
       [] {
         update::DeclineSwapsThisRun();
         update::GameWindowOpened();
       },
       SwapRequestResult::failed, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          const std::string download = MakeDownload();
          c.before();
          const SwapRequestResult result = update::SwapNowOrAfterGame(download, update::TrialRecord{});
          if (result != c.expected) Finish(false, "another answer");
          if (fs::exists(download) != c.downloadKept) Finish(false, "the download kept or removed wrongly");
          if (update::UpdateWaitsForGameEnd() != c.waiting) Finish(false, "waits or not, wrongly");
          Finish(true, "");
        },
        ::testing::ExitedWithCode(0), "")
        << c.name;
  }
}

TEST(SwapGate, ARestartWhileAnUpdateWaitsIsLeftToTheSwap) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string download = MakeDownload();
        update::GameWindowOpened();
        if (update::SwapNowOrAfterGame(download, update::TrialRecord{}) != SwapRequestResult::deferred) Finish(false, "not deferred");
        if (!update::RestartThroughWaitingUpdate()) Finish(false, "the restart would start a copy");
        if (!fs::exists(download)) Finish(false, "the waiting download was removed");
        Finish(true, "");
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SwapGate, TheGameWindowEndsAtOnceWhenNoUpdateWaits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        MakeDownload();
        update::GameWindowOpened();
        update::GameWindowEnded();
        // The window may open again, and a later download still waits for its end.
        update::GameWindowOpened();
        const std::string download = MakeDownload("67890launcher");
        if (update::SwapNowOrAfterGame(download, update::TrialRecord{}) != SwapRequestResult::deferred) Finish(false, "not deferred");
        Finish(true, "");
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

// One address lookup at a time: calls for the identity while one runs start no request.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/identity_lookup.h"

namespace {

using Step = game::IdentityLookupGate::Step;

TEST(IdentityLookupGate, OneRequestAtATime) {
  // Events in order: "call" asks the gate (the answer is checked), "answer" delivers the
  // running lookup's answer, "request" runs the lookup's request, with the calls in its
  // brackets made while it runs.
  struct Event {
    std::string what;
    Step expected = Step::startLookup;
    std::vector<Step> duringRequest = {};
  };
  struct Case {
    const char* name;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"calls one after the other each get a lookup",
       {{"call", Step::startLookup}, {"request"}, {"answer"}, {"call", Step::startLookup}, {"request"}, {"answer"},
        {"call", Step::startLookup}}},
      {"calls while the request runs join it",
       {{"call", Step::startLookup}, {"request", {}, {Step::joinRunning, Step::joinRunning}}, {"answer"},
        {"call", Step::startLookup}}},
      {"calls before the worker starts and after it ended, before the answer, join it",
       {{"call", Step::startLookup}, {"call", Step::joinRunning}, {"request"}, {"call", Step::joinRunning},
        {"answer"}, {"call", Step::startLookup}}},
      {"a worker that never ran blocks nothing once answered",
       {{"call", Step::startLookup}, {"answer"}, {"call", Step::startLookup}}},
  };
  for (const Case& c : cases) {
    game::IdentityLookupGate gate;
    std::size_t index = 0;
    for (const Event& event : c.events) {
      if (event.what == "call") {
        EXPECT_EQ(gate.Request(), event.expected) << c.name << ", event " << index;
      } else if (event.what == "answer") {
        gate.Answered();
      } else {
        std::vector<Step> seen;
        gate.Wrap([&] {
          for (std::size_t i = 0; i < event.duringRequest.size(); ++i) seen.push_back(gate.Request());
        })();
        EXPECT_EQ(seen, event.duringRequest) << c.name << ", event " << index;
      }
      ++index;
    }
  }
}

TEST(IdentityLookupGate, ARequestStillRunningAfterItsAnswerGivesTheFallbackAtOnce) {
  game::IdentityLookupGate gate;
  ASSERT_EQ(gate.Request(), Step::startLookup);
  std::vector<Step> seen;
  // The time ran out: the page got its answer while the request still waits for the server.
  gate.Wrap([&] {
    gate.Answered();
    seen.push_back(gate.Request());
    seen.push_back(gate.Request());
  })();
  EXPECT_EQ(seen, (std::vector<Step>{Step::answerFallback, Step::answerFallback}));
  // Once it has ended, the next call looks up again.
  EXPECT_EQ(gate.Request(), Step::startLookup);
}

TEST(IdentityLookupGate, TheWorkersRequestMayOutliveTheGate) {
  std::function<void()> request;
  int ran = 0;
  {
    game::IdentityLookupGate gate;
    ASSERT_EQ(gate.Request(), Step::startLookup);
    request = gate.Wrap([&ran] { ++ran; });
  }
  request();  // no gate any more: only the shared state is touched
  EXPECT_EQ(ran, 1);  // the request itself still runs, once
}

}  // namespace

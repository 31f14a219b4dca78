// Which site an address is on: scheme and registrable domain by the public-suffix list,
// addresses and localhost whole, ports not counted.
#include <gtest/gtest.h>

#include "browser/site.h"

namespace {

TEST(Site, OfAnAddress) {
  struct Case {
    const char* address;
    const char* site;
  };
  const Case cases[] = {
      {"https://game.example.com/play?x=1", "https://example.com"},
      {"HTTPS://WWW.Example.COM:8443/", "https://example.com"},
      {"http://user:secret@game.example.com:80/", "http://example.com"},
      {"http://a.b.example.co.uk/", "http://example.co.uk"},
      {"https://a.github.io/", "https://a.github.io"},
      {"https://github.io/", "https://github.io"},           // a public suffix stands for itself
      {"http://127.0.0.1:18081/game.html", "http://127.0.0.1"},  // not "0.1"
      {"http://10.0.0.2/", "http://10.0.0.2"},
      {"http://[::1]:8080/", "http://[::1]"},
      {"http://localhost:3000/", "http://localhost"},
      {"http://intranet/", "http://intranet"},
      {"http://example.com?q", "http://example.com"},
      {"http://example.com#top", "http://example.com"},
      // No host, no site.
      {"file:///home/player/game.html", ""},
      {"about:blank", ""},
      {"data:text/html,hi", ""},
      {"", ""},
      {"example.com/game", ""},
      {"1http://example.com/", ""},
      {"http://[::1/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(browser::SiteOf(c.address), c.site) << c.address;
}

TEST(Site, SameOrNot) {
  struct Case {
    const char* first;
    const char* second;
    bool same;
  };
  const Case cases[] = {
      {"https://game.example.com/", "https://www.example.com/pay", true},
      {"https://example.com/", "https://deep.sub.example.com:444/", true},
      {"https://a.github.io/", "https://b.github.io/", false},
      {"http://example.com/", "https://example.com/", false},
      {"https://example.com/", "https://example.org/", false},
      {"https://example.com/", "https://notexample.com/", false},
      {"https://example.co.uk/", "https://other.co.uk/", false},
      {"http://127.0.0.1:18081/", "http://127.0.0.1:9999/", true},
      {"http://127.0.0.1/", "http://127.0.0.2/", false},
      {"http://10.0.0.1/", "http://20.0.0.1/", false},  // both would be "0.1" by the list alone
      {"http://localhost/", "http://127.0.0.1/", false},
      {"http://localhost:1/", "http://localhost:2/", true},
      {"http://a.localhost/", "http://b.localhost/", false},
      // Addresses without a site are the same as none, not even as each other.
      {"file:///a.html", "file:///a.html", false},
      {"about:blank", "about:blank", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(browser::SameSite(c.first, c.second), c.same) << c.first << " " << c.second;
    EXPECT_EQ(browser::SameSite(c.second, c.first), c.same) << c.second << " " << c.first;
  }
}

}  // namespace

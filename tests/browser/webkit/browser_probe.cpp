// A plain GTK window that hosts browsers on command, for the engine tests. Commands arrive
// on standard input, one per line, fields separated by tabs:
//   create ID X Y W H VISIBLE   custom ID SHOWSCROLLBARS   external ID   navigate ID URL
//   attach ID   call ID NAME TEXT   drop ID (the browser only)   destroy ID   quit
// What the browsers and the pages' external objects receive is printed on standard output,
// one line each, fields separated by tabs (a navigation with its frame: "top" or "frame").
#include <gtk/gtk.h>

#include <cstdio>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "browser/web_browser.h"
#include "browser/web_page.h"

namespace {

// Joins the fields with tabs and turns any tab or newline inside a field into a space, so a field
// can never split the line; the flush lets a reader on the pipe see each line as soon as it is
// printed.
void Print(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) {
    if (!line.empty()) line += '\t';
    for (char c : field) line += (c == '\t' || c == '\n') ? ' ' : c;
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Gives one token per value: doubles get 17 significant digits so the printed number converts back
// to the same double, and any type not listed shows as VT_ followed by its number.
std::string Describe(const browser::Variant& value) {
  std::ostringstream text;
  switch (value.vt()) {
    case browser::VarType::VT_EMPTY: return "VT_EMPTY";
    case browser::VarType::VT_BSTR: return "VT_BSTR=" + std::string(value.bstrVal());
    case browser::VarType::VT_I4: return "VT_I4=" + std::to_string(value.lVal());
    case browser::VarType::VT_R8: text << "VT_R8=" << std::setprecision(17) << value.dblVal(); return text.str();
    case browser::VarType::VT_BOOL: return value.boolVal() ? "VT_BOOL=true" : "VT_BOOL=false";
    case browser::VarType::VT_DISPATCH: return "VT_DISPATCH";
    default: return "VT_" + std::to_string(static_cast<int>(value.vt()));
  }
}

// The object a page reaches as window.external: reports every call with its arguments in
// call order.
class ReportingExternal final : public browser::Dispatch {
 public:
  // count_ starts at 1 for the Host's unique_ptr; Release stops at zero and never deletes, so the
  // object lives until its Host goes.
  explicit ReportingExternal(int id) : id_(id) {}
  std::uint32_t AddRef() override { return ++count_; }
  std::uint32_t Release() override { return count_ > 0 ? --count_ : 0; }
  // Only JsCallClient resolves, to id 100; any other name fails, so the page cannot reach other
  // members.
  browser::HResult GetIDsOfNames(std::string_view name, browser::DispId& id) override {
    if (name != "JsCallClient") return browser::hresult::notImplemented;
    id = 100;
    return browser::hresult::ok;
  }
  browser::HResult Invoke(browser::DispId id, std::uint16_t, const browser::DispParams& params,
                          browser::Variant*) override {
    std::vector<std::string> fields{"JsCallClient", std::to_string(id_)};
    // Calls with any other id return ok without printing anything.
    if (id != 100) return browser::hresult::ok;
    // Arguments are printed in index order, as params.Argument gives them.
    for (std::size_t i = 0; i < params.cArgs(); ++i) fields.push_back(Describe(params.Argument(i)));
    Print(fields);
    return browser::hresult::ok;
  }

 private:
  int id_;
  std::uint32_t count_ = 1;
};

class Probe final : public browser::BrowserEventSink {
 public:
  explicit Probe(GtkWidget* fixed) : fixed_(fixed) {}

  // The last field tells the browser's top frame ("top") from any other ("frame").
  void BeforeNavigate2(int controlId, browser::FrameHandle frame, const std::string& url, std::int32_t,
                       const std::string& targetFrameName, const std::string&, const std::string&, bool&) override {
    // An event for an ID with no Host, or whose browser was dropped, is reported as "frame".
    const auto host = hosts_.find(controlId);
    const bool top = host != hosts_.end() && host->second.browser != nullptr &&
                     host->second.browser->IsTopLevelFrame(frame);
    Print({"BeforeNavigate2", std::to_string(controlId), url, targetFrameName, top ? "top" : "frame"});
  }
  void DocumentComplete(int controlId, browser::FrameHandle, const std::string& url) override {
    Print({"DocumentComplete", std::to_string(controlId), url});
  }

  // Runs one parsed command and returns false only for quit; an empty line or a command without an
  // ID is ignored, and std::stoi throws on an ID that is not a number.
  bool Run(const std::vector<std::string>& f) {
    if (f.empty()) return true;
    const std::string& command = f[0];
    if (command == "quit") return false;
    if (f.size() < 2) return true;
    const int id = std::stoi(f[1]);
    // operator[] adds an empty Host for an unknown ID, so "call" works even before "create" and
    // reports the page's own failure.
    Host& host = hosts_[id];
    if (command == "create" && f.size() == 7) {
      host.browser = std::make_unique<browser::CWebBrowserEx>();
      // Only a VISIBLE field of exactly "1" adds the visible style; anything else creates the
      // browser hidden.
      const std::uint32_t style = browser::style::child | (f[6] == "1" ? browser::style::visible : 0);
      const int x = std::stoi(f[2]);
      const int y = std::stoi(f[3]);
      // The rectangle is left, top, right, bottom: X 10, Y 20, W 400, H 300 gives {10, 20, 410,
      // 320}; the GtkFixed is passed as the parent handle and the Probe itself receives the
      // events.
      const bool created = host.browser->Create("", style, {x, y, x + std::stoi(f[4]), y + std::stoi(f[5])},
                                                reinterpret_cast<platform::WindowHandle>(fixed_), id, this);
      Print({"created", f[1], created ? "1" : "0"});
    } else if (command == "call" && f.size() >= 3) {
      const std::string text = f.size() > 3 ? f[3] : "";
      const std::string key = f[1];
      // The key is captured by value because the outcome may be reported after this command has
      // returned.
      const auto done = [key](bool called, const browser::Variant& value) {
        Print({"called", key, called ? "1" : "0", Describe(value)});
      };
      const bool sent = host.page.CallScriptFunction(f[2], nullptr, text, done);
      // LastError is read after the attempt, so the line shows the failure of this call, if any.
      Print({"call", f[1], sent ? "1" : "0", host.page.LastError()});
    } else if (host.browser == nullptr) {
      Print({"nobrowser", f[1]});
    } else if (command == "custom" && f.size() == 3) {
      Print({"custom", f[1], host.browser->EnableCustomUI(f[2] == "1") ? "1" : "0"});
    } else if (command == "external") {
      host.external = std::make_unique<ReportingExternal>(id);
      host.browser->SetExternal(host.external.get());
    } else if (command == "navigate" && f.size() == 3) {
      host.browser->Navigate(f[2]);
    } else if (command == "attach") {
      Print({"attached", f[1], host.page.AttachDocument(host.browser->GetDocument()) ? "1" : "0"});
    } else if (command == "destroy") {
      // Destroys the Host's members in reverse order of declaration: the page first, then the
      // external object, then the browser.
      hosts_.erase(id);
    } else if (command == "drop") {  // the browser only; its page keeps the document
      // Only the browser goes; the page keeps its document, so "call" still reaches it.
      host.browser.reset();
    }
    return true;
  }

 private:
  struct Host {
    std::unique_ptr<browser::CWebBrowserEx> browser;
    std::unique_ptr<ReportingExternal> external;
    browser::CWebPage page;
  };
  GtkWidget* fixed_;
  std::map<int, Host> hosts_;
};

// Reads one line per wake-up; end of input or a read error quits the main loop, and returning
// FALSE removes the watch.
gboolean OnInput(GIOChannel* channel, GIOCondition, gpointer probe) {
  gchar* line = nullptr;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
    gtk_main_quit();
    return FALSE;
  }
  // Nothing was read, so the watch stays and waits for the next line.
  if (line == nullptr) return TRUE;
  std::string text(line, length);
  g_free(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::vector<std::string> fields;
  std::size_t start = 0;
  // Splits on every tab and keeps empty fields: "call\t3\tf\t" gives four fields, the last one
  // empty.
  while (true) {
    const std::size_t tab = text.find('\t', start);
    fields.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  if (!static_cast<Probe*>(probe)->Run(fields)) {
    gtk_main_quit();
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "browser_probe: cannot open the display\n");
    return 1;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "browser probe");
  gtk_window_set_default_size(GTK_WINDOW(window), 900, 700);
  // Puts the window at the screen's origin, so child positions are fixed on screen.
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window), fixed);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);

  auto probe = std::make_unique<Probe>(fixed);
  // Descriptor 0 is standard input; G_IO_HUP also wakes the watch, so closed input ends the
  // program through OnInput.
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), OnInput, probe.get());
  // Tells the driving process that commands can now be sent.
  Print({"ready"});
  gtk_main();
  // The Probe, and with it every Host's browser and page, is destroyed after the main loop ends
  // and before the channel is released.
  probe.reset();
  g_io_channel_unref(input);
  return 0;
}

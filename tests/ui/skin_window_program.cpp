// A small program made of the launcher's window classes, for the GUI tests: a translucent
// dialog showing skin.png from the current directory, and a companion carrying three skin
// buttons. It writes what happens to events.txt in the current directory:
//   frame L T R B      the outer rectangle the template's style gives (0, 0, skin size)
//   workarea L T R B   the work area the platform reports
//   ready              the companion's buttons exist
//   command ID         a click notification from button ID
//   ended RESULT       the modal run returned RESULT
// Pictures (current directory): skin.png; a_n.png, a_d.png, a_h.png (button 201, with
// the link from link.txt and the tooltip from tooltip.txt); b_n.png, b_d.png (button 202,
// captioned "OK", no hover picture); c_n.png, c_d.png (button 203, which closes the
// companion with its Cancel processing).
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/resources/resource.h"
#include "platform/application.h"
#include "platform/image.h"
#include "platform/startup_services.h"
#include "ui/skin_button.h"
#include "ui/standard_dialog.h"
#include "ui/translucent_dialog.h"

namespace {

constexpr platform::Colour kColourKey = 65280;  // pure green
constexpr int kLinkButton = 201;
constexpr int kPlainButton = 202;
constexpr int kCloseButton = 203;

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FirstLine(const std::string& name) {
  std::string text = ReadFile(name);
  const std::size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  return text;
}

void Log(const std::string& line) {
  std::ofstream out("events.txt", std::ios::app | std::ios::binary);
  out << line << '\n';
}

std::string RectText(const platform::Rect& rect) {
  std::ostringstream text;
  text << rect.left << ' ' << rect.top << ' ' << rect.right << ' ' << rect.bottom;
  return text.str();
}

platform::BitmapHandle LoadPicture(const std::string& name) {
  const std::string bytes = ReadFile(name);
  if (bytes.empty()) return nullptr;
  platform::Image image;
  if (!image.Load(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) return nullptr;
  return image.Detach();
}

platform::Size PictureSize(platform::BitmapHandle picture) {
  const platform::BitmapPixels pixels = platform::ReadBitmap(picture);
  return {pixels.width, pixels.height};
}

class TestCompanion : public CStandardDialog {
 public:
  explicit TestCompanion(platform::Window* parent) : CStandardDialog(IDD_LAUNCHER_COMPANION, kColourKey, parent) {}

 protected:
  bool OnInitDialog() override {
    CStandardDialog::OnInitDialog();
    platform::SetWindowTextUtf8(Handle(), "skin-test-companion");
    AddButton(kLinkButton, "", {24, 24}, "a", true);
    AddButton(kPlainButton, "OK", {24, 80}, "b", false);
    AddButton(kCloseButton, "", {250, 12}, "c", false);
    buttons_.front()->SetLinkUrl(FirstLine("link.txt"));
    buttons_.front()->SetTooltip(FirstLine("tooltip.txt"));
    buttons_[1]->SetCaptionColor(platform::Rgb(255, 255, 0));
    Log("ready");
    return true;
  }

  bool OnCommand(int id, int code, platform::WindowHandle control) override {
    if (code == platform::bn::clicked && id >= kLinkButton && id <= kCloseButton) {
      Log("command " + std::to_string(id));
      if (id == kCloseButton) OnCancel();
      return true;
    }
    return CStandardDialog::OnCommand(id, code, control);
  }

 private:
  void AddButton(int id, const std::string& caption, platform::Point at, const std::string& name, bool hover) {
    platform::BitmapHandle normal = LoadPicture(name + "_n.png");
    platform::BitmapHandle down = LoadPicture(name + "_d.png");
    platform::BitmapHandle hoverPicture = hover ? LoadPicture(name + "_h.png") : nullptr;
    const platform::Size size = PictureSize(normal);
    auto button = std::make_unique<CxSkinButton>();
    button->Create(caption, platform::ws::child | platform::ws::visible, {at.x, at.y, at.x + size.cx, at.y + size.cy},
                   this, id);
    button->SetImages(normal, down, hoverPicture);
    button->SetButtonType(static_cast<std::uint8_t>(id - 200));
    button->SetButtonIndex(static_cast<std::int32_t>(buttons_.size()));
    buttons_.push_back(std::move(button));
  }

  std::vector<std::unique_ptr<CxSkinButton>> buttons_;
};

class TestSkinWindow : public CTranslucentDialog {
 public:
  explicit TestSkinWindow(std::unique_ptr<platform::AlphaBitmap> skin)
      : CTranslucentDialog(IDD_LAUNCHER_SKIN, std::move(skin), nullptr) {}

 protected:
  CStandardDialog* CreateStandardDialog() override {
    auto* companion = new TestCompanion(this);
    companion->SetOwner(this);
    return companion;
  }

  void OnInitLayer() override {}

  int OnCreate(const platform::CreateParams& params) override {
    platform::Rect outer{0, 0, Skin().Width(), Skin().Height()};
    platform::AdjustWindowRect(outer, platform::GetStyle(Handle()), false);
    Log("frame " + RectText(outer));
    Log("workarea " + RectText(platform::GetWorkArea()));
    return CTranslucentDialog::OnCreate(params);
  }

  bool OnInitDialog() override {
    CTranslucentDialog::OnInitDialog();
    platform::SetWindowTextUtf8(Handle(), "skin-test");
    return true;
  }
};

class SkinTestApp : public platform::Application {
 public:
  bool InitInstance() override {
    const std::uintptr_t imaging = platform::StartImaging();
    const std::string bytes = ReadFile("skin.png");
    auto skin = platform::AlphaBitmap::FromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (skin == nullptr) {
      Log("error skin.png");
    } else {
      TestSkinWindow window(std::move(skin));
      Log("ended " + std::to_string(window.DoModal()));
    }
    platform::StopImaging(imaging);
    return false;
  }
};

SkinTestApp theApp;

}  // namespace

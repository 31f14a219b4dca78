#include "ui/translucent_dialog.h"

#include <cstring>

#include "platform/painting.h"
#include "ui/standard_dialog.h"
#include "ui/window_placement.h"

using namespace platform;

CTranslucentDialog::CTranslucentDialog(int templateId, std::unique_ptr<AlphaBitmap> skin, Window* parent)
    : Dialog(templateId, parent), skin_(std::move(skin)) {}

// The companion object goes first (its window, if any is left, with it), then the skin.
CTranslucentDialog::~CTranslucentDialog() { companion_.reset(); }

int CTranslucentDialog::OnCreate(const CreateParams& params) {
  const int width = skin_->Width();
  const int height = skin_->Height();

  // Centre the window as the template's style (caption, dialog frame) would frame the
  // picture, though the window itself then gets the picture's size alone.
  Rect outer{0, 0, width, height};
  AdjustWindowRect(outer, GetStyle(Handle()), false);
  const Point position = ui::CentredPosition(GetWorkArea(), {outer.Width(), outer.Height()});

  if (Dialog::OnCreate(params) == -1) return -1;

  companion_.reset(CreateStandardDialog());
  if (companion_ != nullptr && companion_->Create()) ShowWindow(companion_->Handle(), sw::show);

  ModifyStyle(Handle(), ws::caption, ws::popup);
  // The move and size notifications this sends place the companion.
  MoveWindow(Handle(), position.x, position.y, width, height, true);
  return 0;
}

bool CTranslucentDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  blend_ = BlendFunction{0, 0, 255, 1};
  OnInitLayer();
  RenderLayer();
  return true;
}

void CTranslucentDialog::RequestRender() { RenderLayer(); }

void CTranslucentDialog::RenderLayer() {
  const int width = skin_->Width();
  const int height = skin_->Height();

  const std::uint32_t exStyle = GetExStyle(Handle());
  if ((exStyle & wsEx::layered) == 0) SetExStyle(Handle(), exStyle | wsEx::layered);

  WindowDC screen(Handle());
  MemoryDC memory(&screen);
  void* bits = nullptr;
  BitmapHandle surface = CreateDibSection(screen, width, height, &bits);
  // Without a surface the window keeps the appearance it had.
  if (surface == nullptr) return;
  // Every pixel transparent black, then the skin drawn over it at its natural size: the
  // drawing leaves its colours premultiplied by alpha, as the layered window expects.
  std::memset(bits, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  const BitmapHandle previous = memory.SelectBitmap(surface);
  {
    AlphaGraphics graphics(memory);
    graphics.SetSmoothingMode(AlphaGraphics::kSmoothingNone);
    graphics.DrawImage(*skin_, 0, 0, width, height);
  }

  const Rect window = GetWindowRect(Handle());
  const Point destination = window.TopLeft();
  const Size size{width, height};
  const Point source{0, 0};
  UpdateLayeredWindow(Handle(), &screen, &destination, &size, &memory, &source, 0, blend_, ulw::alpha);

  // Every object made for this render goes before returning: the surface is deselected,
  // then deleted; the memory context and the window's context follow.
  memory.SelectBitmap(previous);
  DeleteBitmap(surface);
}

void CTranslucentDialog::OnMove(int x, int y) {
  Dialog::OnMove(x, y);
  if (companion_ != nullptr) {
    SetWindowPos(companion_->Handle(), nullptr, x, y, 0, 0, swp::noSize | swp::noZOrder);
  }
}

void CTranslucentDialog::OnSize(unsigned type, int cx, int cy) {
  Dialog::OnSize(type, cx, cy);
  if (companion_ != nullptr) {
    SetWindowPos(companion_->Handle(), nullptr, 0, 0, cx, cy, swp::noMove | swp::noZOrder);
  }
}

bool CTranslucentDialog::OnEraseBkgnd(DeviceContext&) { return true; }

void CTranslucentDialog::OnLButtonDown(unsigned flags, Point point) {
  // The window system's interactive move, as if the caption had been pressed.
  SendWindowMessage(Handle(), wm::sysCommand, sc::move | ht::caption, 0);
  Dialog::OnLButtonDown(flags, point);
}

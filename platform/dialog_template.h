#pragma once
// Dialog templates as the GTK build keeps them. The Windows build reads the same templates
// from its resources (app/resources/launcher.rc); a GTK program defines FindDialogTemplate
// over its own table (app/resources/dialog_templates.cpp for the launcher).
#include <cstdint>

namespace platform {

struct DialogTemplate {
  int id = 0;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  // Position and size in dialog units of the template's font.
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  const char* caption = "";
  const char* fontFace = "";
  int fontPoints = 0;
};

// The template with identifier `id`, or null.
const DialogTemplate* FindDialogTemplate(int id);

}  // namespace platform

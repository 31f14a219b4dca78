#pragma once
// The message box that ends a failed start: no owner, caption "启动失败", OK button.
#include <string>

namespace configuration {

inline constexpr const char* kStartupFailedCaption = "启动失败";

void ReportStartupFailure(const std::string& text);

}  // namespace configuration

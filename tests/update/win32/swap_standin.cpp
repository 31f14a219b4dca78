// Stands in for the launcher in the swap script tests: when started, it appends a line to
// "started.txt" beside itself: the mark that follows the last "STANDIN-MARK:" in its own
// file (the tests append one to tell builds apart) and the swap outcome it was handed.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

int wmain() {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  if (length == 0 || length >= std::size(path)) return 1;
  const std::wstring self(path, length);
  std::ifstream in(self.c_str(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string tag = std::string("STANDIN-") + "MARK:";
  const std::size_t at = bytes.rfind(tag);
  const std::string mark =
      at == std::string::npos ? "none" : bytes.substr(at + tag.size(), bytes.find('\n', at) - at - tag.size());
  wchar_t outcome[64] = L"";
  GetEnvironmentVariableW(L"LAUNCHER_SWAP_RESULT", outcome, static_cast<DWORD>(std::size(outcome)));
  std::string outcomeText;
  for (const wchar_t* c = outcome; *c != 0; ++c) outcomeText += static_cast<char>(*c);
  const std::wstring record = self.substr(0, self.find_last_of(L'\\') + 1) + L"started.txt";
  std::ofstream(record.c_str(), std::ios::binary | std::ios::app) << mark << ' ' << outcomeText << '\n';
  return 0;
}

// In-process cost of a start for the demo product: open the package appended to an
// executable, load and parse the configuration, decode the launcher skin.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "configuration/launcher_config.h"
#include "platform/files.h"
#include "tests/support/test_files.h"
#include "tests/support/zip_builder.h"

namespace {

namespace fs = std::filesystem;

// A copy of this executable with the demo product appended, made once.
const std::string& DemoProduct() {
  // Static, so the temporary directory lasts for every run and the product is built only once per
  // process.
  static testing_support::TempDir dir;
  // The lambda runs on the first call only; later calls return the same path.
  static const std::string path = [] {
    testing_support::ZipBuilder zip;
    const fs::path config = fs::path(LAUNCHER_SOURCE_DIR) / "demo" / "config";
    // Each file in the demo config directory goes into the archive under "config/".
    for (const auto& entry : fs::directory_iterator(config)) {
      zip.Add("config/" + entry.path().filename().string(), testing_support::ReadFile(entry.path().string()));
    }
    const std::string product = dir / "launcher";
    // The archive is appended after this executable's own bytes, which puts the package at the end
    // of the file.
    testing_support::WriteFile(product, testing_support::ReadFile(platform::ExecutablePath()) + zip.Build());
    return product;
  }();
  return path;
}

void OpenParseDecode(benchmark::State& state) {
  const std::string& product = DemoProduct();
  for (auto _ : state) {
    // A fresh configuration on each iteration, so every pass pays for the open, the parse and the
    // decode.
    configuration::LauncherConfig config;
    std::unique_ptr<platform::AlphaBitmap> skin;
    const bool ok = config.Package().OpenFile(product) == configuration::ConfigPackage::OpenResult::ok &&
                    config.LoadConfigText("config/cg.txt") && config.ParseConfig() &&
                    config.LoadBitmapEntry("config/main1.png", skin);
    // A failed step marks the benchmark as errored instead of timing a partial run.
    if (!ok) state.SkipWithError("the demo product did not load");
    benchmark::DoNotOptimize(skin);
  }
}
BENCHMARK(OpenParseDecode)->Unit(benchmark::kMillisecond);

void ParseOnly(benchmark::State& state) {
  // The file is read once, outside the timed loop, so only loading from memory and parsing are
  // measured.
  const std::string text = testing_support::ReadFile(std::string(LAUNCHER_SOURCE_DIR) + "/demo/config/cg.txt");
  for (auto _ : state) {
    configuration::LauncherConfig config;
    config.LoadConfigData(text.data(), text.size());
    benchmark::DoNotOptimize(config.ParseConfig());
  }
}
BENCHMARK(ParseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

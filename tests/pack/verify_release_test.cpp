// launcher-pack verify-release on Windows products: products packed here, signed with
// osslsigncode and certificates made with openssl. Without Windows the signature's validity
// is not judged; its form and its signer certificate against the running program's are,
// and the release's own version. (Linux releases, against the real program:
// verify_release_test.py.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "configuration/image_end.h"
#include "tests/pack/pack_fixture.h"
#include "update/signer_certificate.h"

namespace pack_test {
namespace {

// The command's standard output; a failure throws with all it said.
std::string Output(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) text += buffer;
  if (pclose(pipe) != 0) throw std::runtime_error("failed: " + command + "\n" + text);
  return text;
}

void Run(const std::string& command) { Output(command); }

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// A publisher whose certificate a certification authority issued (the chain carries the
// authority's certificate first), and another publisher of the very same name, self-signed.
class Certificates {
 public:
  Certificates() {
    const fs::path& d = dir_.path();
    const std::string subject = " -days 30 -subj '/CN=Launcher Publisher'";
    Run("openssl req -x509 -newkey rsa:2048 -nodes -keyout " + Quoted(d / "ca.key") + " -out " +
        Quoted(d / "ca.pem") + " -days 30 -subj '/CN=Test Authority'");
    Run("openssl req -newkey rsa:2048 -nodes -keyout " + Quoted(d / "publisher.key") + " -out " +
        Quoted(d / "publisher.csr") + subject);
    Run("openssl x509 -req -in " + Quoted(d / "publisher.csr") + " -CA " + Quoted(d / "ca.pem") + " -CAkey " +
        Quoted(d / "ca.key") + " -set_serial 7 -out " + Quoted(d / "publisher.pem") + " -days 30");
    Run("cat " + Quoted(d / "ca.pem") + " " + Quoted(d / "publisher.pem") + " > " + Quoted(d / "chain.pem"));
    Run("openssl req -x509 -newkey rsa:2048 -nodes -keyout " + Quoted(d / "other.key") + " -out " +
        Quoted(d / "other.pem") + subject);
  }

  // Signs `input` into `output` as `who` ("publisher" with its chain, or "other").
  void Sign(const std::string& who, const fs::path& input, const fs::path& output) const {
    const fs::path& d = dir_.path();
    const fs::path certs = who == "publisher" ? d / "chain.pem" : d / (who + ".pem");
    fs::remove(output);
    Run("osslsigncode sign -certs " + Quoted(certs) + " -key " + Quoted(d / (who + ".key")) +
        " -h sha256 -in " + Quoted(input) + " -out " + Quoted(output));
  }

  // The SHA-256 fingerprint of `who`'s certificate as openssl shows it, without colons.
  std::string Thumbprint(const std::string& who) const {
    std::string text = Output("openssl x509 -noout -fingerprint -sha256 -in " + Quoted(dir_.path() / (who + ".pem")));
    text = text.substr(text.find('=') + 1);
    std::string digits;
    for (const char c : text) {
      if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    }
    return digits;
  }

  Bytes Der(const std::string& who) const {
    const fs::path der = dir_.path() / (who + ".der");
    Run("openssl x509 -outform DER -in " + Quoted(dir_.path() / (who + ".pem")) + " -out " + Quoted(der));
    return ReadFile(der);
  }

 private:
  TempDir dir_;
};

class WindowsRelease : public testing::Test {
 protected:
  static void SetUpTestSuite() { certificates_ = new Certificates(); }
  static void TearDownTestSuite() {
    delete certificates_;
    certificates_ = nullptr;
  }

  // A Windows product of version `version`, packed, and signed by `signer` unless empty.
  fs::path Product(const std::string& name, const std::string& version, const std::string& signer) {
    const fs::path configDir = temp_.path() / (name + "-config");
    WriteGoodProduct(configDir);
    EditConfig(configDir, "gameheader=", "version=" + version + "\r\ngameheader=");
    const fs::path unsigned_ = temp_.path() / (name + "-unsigned.exe");
    WriteFile(temp_.path() / "Launcher.exe", MinimalPe(false));
    const RunResult packed = RunPack({"-o", unsigned_.string(), (temp_.path() / "Launcher.exe").string(),
                                      configDir.string()});
    if (packed.status != 0) throw std::runtime_error(packed.err);
    if (signer.empty()) return unsigned_;
    const fs::path signedFile = temp_.path() / (name + ".exe");
    certificates_->Sign(signer, unsigned_, signedFile);
    return signedFile;
  }

  fs::path VersionFile(const std::string& text) {
    const fs::path path = temp_.path() / "version.txt";
    WriteText(path, text);
    return path;
  }

  RunResult Verify(const fs::path& product, const fs::path& release, const std::string& offered = "1.30\r\n") {
    return RunPack({"verify-release", product.string(), "--version-file", VersionFile(offered).string(),
                    "--executable", release.string()});
  }

  static Certificates* certificates_;
  TempDir temp_;
};

Certificates* WindowsRelease::certificates_ = nullptr;

std::string LastLine(const std::string& text) {
  const std::size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const std::size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Bytes added to a signed file's signature block, with the headers made to cover them.
Bytes WithBytesInSignatureBlock(Bytes file) {
  const std::size_t entry = PeCertificateEntry(false);
  std::uint32_t size = 0;
  std::memcpy(&size, &file[entry + 4], 4);
  const std::uint32_t added = 16;
  file.insert(file.end(), added, 'x');
  size += added;
  std::memcpy(&file[entry + 4], &size, 4);
  std::uint32_t offset = 0;
  std::memcpy(&offset, &file[entry], 4);
  std::memcpy(&file[offset], &size, 4);  // the WIN_CERTIFICATE's own length
  return file;
}

struct WindowsCase {
  const char* name;
  const char* runningSigner;  // "" for an unsigned running program
  const char* releaseVersion;
  const char* releaseSigner;
  const char* offered;
  bool bytesInSignatureBlock;
  int status;
  const char* lastLine;
};

void PrintTo(const WindowsCase& c, std::ostream* os) { *os << c.name; }

class WindowsReleaseCases : public WindowsRelease, public testing::WithParamInterface<WindowsCase> {};

TEST_P(WindowsReleaseCases, VerdictAndExitStatus) {
  const WindowsCase& c = GetParam();
  const fs::path running = Product("running", "1.4", c.runningSigner);
  fs::path release = Product("release", c.releaseVersion, c.releaseSigner);
  if (c.bytesInSignatureBlock) {
    WriteFile(temp_.path() / "grown.exe", WithBytesInSignatureBlock(ReadFile(release)));
    release = temp_.path() / "grown.exe";
  }
  const RunResult result = Verify(running, release, c.offered);
  EXPECT_EQ(result.status, c.status) << result.out << result.err;
  EXPECT_EQ(LastLine(result.out), c.lastLine) << result.out << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowsReleaseCases,
    testing::Values(
        WindowsCase{"SameCertificate", "publisher", "1.30", "publisher", "1.30\r\n", false, 0,
                    "a player's client would install it, provided Windows finds its signature valid (not checked "
                    "here)"},
        WindowsCase{"OtherCertificateOfTheSameName", "publisher", "1.30", "other", "1.30\r\n", false, 1,
                    "a player's client would refuse it: signed with another certificate than the running program"},
        WindowsCase{"RunningProgramUnsigned", "", "1.30", "publisher", "1.30\r\n", false, 1,
                    "a player's client would refuse it: the running program is not signed"},
        WindowsCase{"ReleaseUnsigned", "publisher", "1.30", "", "1.30\r\n", false, 1,
                    "a player's client would refuse it: no valid code signature"},
        WindowsCase{"BytesAddedToTheSignatureBlock", "publisher", "1.30", "publisher", "1.30\r\n", true, 1,
                    "a player's client would refuse it: its signature block holds more than the signature"},
        WindowsCase{"ReleasePackedAsAnotherVersion", "publisher", "1.4", "publisher", "1.30\r\n", false, 1,
                    "a player's client would refuse it: the file is version 1.4, not the offered 1.30"},
        WindowsCase{"OfferedLineInAnotherForm", "publisher", "1.30", "publisher", "1.030\r\n", false, 1,
                    "a player's client would refuse it: the version file offers \"1.030\", which is not a "
                    "version: write two whole numbers separated by one dot, such as 1.30 (no leading zeros, "
                    "sign, third number or letters)"},
        WindowsCase{"NotNewer", "publisher", "1.30", "publisher", "1.4\r\n", false, 1,
                    "a player's client would not update: version 1.4 is current (the server offers 1.4)"}),
    [](const testing::TestParamInfo<WindowsCase>& info) { return std::string(info.param.name); });

// The certificates are named by their SHA-256 thumbprints, as openssl computes them.
TEST_F(WindowsRelease, NamesBothSignersByThumbprint) {
  const RunResult result = Verify(Product("running", "1.4", "publisher"), Product("release", "1.30", "other"));
  const std::string publisher = certificates_->Thumbprint("publisher");
  const std::string other = certificates_->Thumbprint("other");
  ASSERT_EQ(publisher.size(), 64u);
  EXPECT_NE(result.out.find("(Windows program, version 1.4; signed with certificate SHA-256 " + publisher + ")"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("signature: refused: signed with another certificate than the running program "
                            "(certificate SHA-256 " + other + "; the running program's: certificate SHA-256 " +
                            publisher + ")"),
            std::string::npos)
      << result.out;
}

TEST_F(WindowsRelease, SaysTheSignatureIsValidatedByWindowsNotHere) {
  const RunResult result = Verify(Product("running", "1.4", "publisher"), Product("release", "1.30", "publisher"));
  EXPECT_NE(result.out.find("signature: signer accepted, certificate SHA-256 " + certificates_->Thumbprint("publisher") +
                            " (the running program's); whether the signature is valid, Windows checks on the "
                            "player's machine, not this tool"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("release: accepted: the file is version 1.30, as offered"), std::string::npos)
      << result.out;
}

TEST_F(WindowsRelease, SignatureOptionIsForLinuxProducts) {
  const fs::path running = Product("running", "1.4", "publisher");
  const RunResult result = RunPack({"verify-release", running.string(), "--version-file",
                                    VersionFile("1.30").string(), "--signature", VersionFile("1.30").string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--signature is for a Linux product"), std::string::npos) << result.err;
}

// A local file stands for the file served: one larger than the program fetches fails as
// its download would; one that is not there is the operator's mistake, not a verdict.
TEST_F(WindowsRelease, LocalFilesAreTakenAsServed) {
  const fs::path running = Product("running", "1.4", "publisher");
  const fs::path release = Product("release", "1.30", "publisher");
  RunResult result = Verify(running, release, "1.30\r\n" + std::string(64 * 1024, '#'));
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(LastLine(result.out),
            "a player's client would try again at its next start: version file not fetched: larger than 64 KiB");

  result = RunPack({"verify-release", running.string(), "--version-file", VersionFile("1.30").string(),
                    "--executable", (temp_.path() / "none.exe").string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("none.exe: not a file that can be read"), std::string::npos) << result.err;
  EXPECT_EQ(result.out.find("a player's client"), std::string::npos) << result.out;
}

// The certificate table of a signed file, as the PE headers locate it.
Bytes CertificateTableOf(const Bytes& file) {
  const auto table = configuration::FindCertificateTable(file.data(), file.size());
  if (!table) throw std::runtime_error("the file carries no certificate table");
  return Bytes(file.begin() + table->offset, file.begin() + table->offset + table->size);
}

// The signer is found by issuer and serial number, not by place: the chain puts the
// authority's certificate first.
TEST_F(WindowsRelease, SignerCertificateIsThePublishersAmongTheChain) {
  const Bytes table = CertificateTableOf(ReadFile(Product("signed", "1.4", "publisher")));
  const auto signer = update::SignerCertificate(table.data(), table.size());
  ASSERT_TRUE(signer.has_value());
  EXPECT_EQ(*signer, certificates_->Der("publisher"));
  EXPECT_NE(*signer, certificates_->Der("ca"));
}

// Damaged signatures give no signer (and read nothing outside the table): every shortened
// signature, a signer whose serial number names no certificate carried, another entry type.
TEST_F(WindowsRelease, DamagedSignatureHasNoSigner) {
  const Bytes table = CertificateTableOf(ReadFile(Product("signed", "1.4", "publisher")));
  // The signature's DER (30 82 hi lo ...) after the 8-byte entry header; the entry's
  // padding follows it.
  ASSERT_EQ(table[8], 0x30);
  ASSERT_EQ(table[9], 0x82);
  const std::uint32_t signatureEnd = 8 + 4 + (table[10] << 8 | table[11]);
  for (std::uint32_t cut = 0; cut < signatureEnd; ++cut) {
    Bytes shortened(table.begin(), table.begin() + cut);
    if (cut >= 4) std::memcpy(shortened.data(), &cut, 4);
    EXPECT_FALSE(update::SignerCertificate(shortened.data(), shortened.size()).has_value()) << cut;
  }

  // The SignerInfo's serial number, 7 (02 01 07), comes after the certificates.
  Bytes otherSerial = table;
  const Bytes serial = {0x02, 0x01, 0x07};
  const auto at = std::find_end(otherSerial.begin(), otherSerial.end(), serial.begin(), serial.end());
  ASSERT_NE(at, otherSerial.end());
  at[2] = 0x08;
  EXPECT_FALSE(update::SignerCertificate(otherSerial.data(), otherSerial.size()).has_value());

  Bytes otherType = table;
  otherType[6] = 0x01;  // WIN_CERT_TYPE_X509
  EXPECT_FALSE(update::SignerCertificate(otherType.data(), otherType.size()).has_value());
}

}  // namespace
}  // namespace pack_test

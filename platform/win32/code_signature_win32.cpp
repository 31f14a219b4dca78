// Authenticode: WinVerifyTrust judges the downloaded file's signature; its signer
// certificate must then be the running executable's own. (WinVerifyTrust alone would
// accept any publisher a machine trusts, and some systems trust self-made certificates.)
#include <windows.h>
// After windows.h.
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <vector>

#include "platform/code_signature.h"
#include "platform/files.h"
#include "platform/win32/wide.h"

namespace platform {
namespace {

using Certificate = std::vector<BYTE>;

Certificate CopyOf(PCCERT_CONTEXT certificate) {
  if (certificate == nullptr || certificate->pbCertEncoded == nullptr) return {};
  return Certificate(certificate->pbCertEncoded, certificate->pbCertEncoded + certificate->cbCertEncoded);
}

// The signer certificate of a file's embedded signature as stored, without judging trust.
Certificate EmbeddedSignerCertificate(const std::wstring& path) {
  DWORD encoding = 0;
  DWORD contentType = 0;
  DWORD formatType = 0;
  HCERTSTORE store = nullptr;
  HCRYPTMSG message = nullptr;
  if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                        CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &contentType, &formatType, &store, &message,
                        nullptr)) {
    return {};
  }
  Certificate result;
  DWORD size = 0;
  if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) && size > 0) {
    std::vector<BYTE> buffer(size);
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &size)) {
      const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
      CERT_INFO wanted{};
      wanted.Issuer = signer->Issuer;
      wanted.SerialNumber = signer->SerialNumber;
      PCCERT_CONTEXT certificate =
          CertFindCertificateInStore(store, encoding, 0, CERT_FIND_SUBJECT_CERT, &wanted, nullptr);
      result = CopyOf(certificate);
      if (certificate != nullptr) CertFreeCertificateContext(certificate);
    }
  }
  CryptMsgClose(message);
  CertCloseStore(store, 0);
  return result;
}

// Verifies the file's signature with the Authenticode policy, without user interface or
// revocation look-ups, and answers the certificate of the signer it verified; empty when
// the signature is missing or not valid.
Certificate VerifiedSignerCertificate(const std::wstring& path) {
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof(file);
  file.pcwszFilePath = path.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  Certificate result;
  if (status == ERROR_SUCCESS) {
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
    CRYPT_PROVIDER_SGNR* signer =
        provider != nullptr ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    if (signer != nullptr && signer->csCertChain > 0 && signer->pasCertChain != nullptr) {
      result = CopyOf(signer->pasCertChain[0].pCert);
    }
  }
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return result;
}

}  // namespace

bool RunningProgramIsSigned() { return !EmbeddedSignerCertificate(win32::Widen(ExecutablePath())).empty(); }

SignerCheck CheckSignerAgainstRunningProgram(const std::string& path) {
  const Certificate theirs = VerifiedSignerCertificate(win32::Widen(path));
  if (theirs.empty()) return SignerCheck::notValid;
  const Certificate ours = EmbeddedSignerCertificate(win32::Widen(ExecutablePath()));
  return !ours.empty() && theirs == ours ? SignerCheck::sameSigner : SignerCheck::otherSigner;
}

}  // namespace platform

#pragma once
// Code signatures of executables (Windows: Authenticode).
#include <string>

namespace platform {

// True when the running executable carries an embedded code signature with a signer
// certificate. An unsigned program accepts no update.
bool RunningProgramIsSigned();

enum class SignerCheck {
  sameSigner,   // valid, and signed with the running program's certificate
  notValid,     // no embedded signature, or WinVerifyTrust does not accept it
  otherSigner,  // valid, but signed with another certificate
};

// Whether `path` carries a valid embedded code signature (WinVerifyTrust, Authenticode
// policy, no user interface) whose signer certificate is, byte for byte, the running
// executable's signer certificate.
SignerCheck CheckSignerAgainstRunningProgram(const std::string& path);

}  // namespace platform

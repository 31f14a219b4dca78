#pragma once
// Code signatures of executables (Windows: Authenticode).
#include <string>

namespace platform {

// True when the running executable carries an embedded code signature with a signer
// certificate. An unsigned program accepts no update.
bool RunningProgramIsSigned();

// True when `path` carries a valid embedded code signature (WinVerifyTrust, Authenticode
// policy, no user interface) and its signer certificate is, byte for byte, the running
// executable's signer certificate.
bool SignedBySameSignerAsRunningProgram(const std::string& path);

}  // namespace platform

#pragma once

// The return codes of GioNetworkDrives::addConnection (and of
// NetworkDrivesOnDemand without its module). A mount that GIO refuses
// with one of its own error codes returns mountErrorBase plus that code
// (GIOErrorEnum), so 115 is "not supported": no GVfs to mount smb:// with.
namespace ConnectionCode {
inline constexpr int connected = 0;
inline constexpr int badLocalName = 1;   // not a letter and a colon
inline constexpr int mountFailed = 2;    // failed without a GIO error code
inline constexpr int noLocalPath = 3;    // mounted, but GVfs gives it no local path (no FUSE)
inline constexpr int linkFailed = 4;     // the drive letter's link could not be made
inline constexpr int timedOut = 5;       // the server did not answer in time
inline constexpr int badNetworkPath = 6; // not \\server\resource
inline constexpr int passwordRefused = 7;
// The network drive module (tarvio_network_drives.so) is missing or cannot be loaded.
inline constexpr int moduleMissing = 8;
// The drive letter is linked to something else already; the platform's
// connect call answers a local name in use with the same number.
inline constexpr int localNameInUse = 85;
inline constexpr int mountErrorBase = 100;
} // namespace ConnectionCode

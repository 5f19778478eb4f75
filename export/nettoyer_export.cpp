#include "export/nettoyer.h"

#include "export/PathArgument.h"
#include "platform/StandardOutput.h"
#include "session/CleaningRun.h"

// The caller learns nothing from the call but the files it leaves and the
// diagnostic line on standard output, so nothing may escape it: neither an
// error of the run nor a failure to decode the path.
extern "C" NETTOYER_API void NETTOYER_CALL nettoyer_moz_file(const void* path_bytes, int32_t byte_length) {
    try {
        nettoyer::RunSettings library;
        library.diagnose = nettoyer::write_diagnostic_line;
        nettoyer::clean_moz_file(nettoyer::decode_path(path_bytes, byte_length), library);
    } catch (...) {
        // The run ends where the error arose; the files written stay.
    }
}

#include "platform/tool/ProcessTuning.h"

namespace nettoyer {

// The system's heap needs no preparation for a short burst of work.
void tune_process_for_short_work() {}

}  // namespace nettoyer

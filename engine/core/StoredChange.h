#pragma once

namespace engine {

// Says that a file in the data folder has just been committed (a whole-file write, a settings
// write). On the desktop a committed file is on the disk already and this does nothing; in the
// browser the data folder lives in memory and this schedules its copy back to the browser's
// storage. Call it after the change, never before: what is copied is what the folder holds then.
void AnnounceStoredChange();

}  // namespace engine

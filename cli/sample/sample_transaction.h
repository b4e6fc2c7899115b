// A sample transaction made by the project itself: a subject's details, fingerprints in several
// compressions (tagged and binary), minutiae, a face, a palm and an iris, all drawn here.
#pragma once

namespace sample {

// Writes the sample to `path`: 0 or a negative code.
int write_sample_transaction(const char* path);

}  // namespace sample

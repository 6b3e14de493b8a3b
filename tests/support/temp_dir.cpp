/*
 * Creates a uniquely named folder with mkdtemp and deletes it recursively later, ignoring errors;
 * path_ stays empty on failure.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <string>

namespace testsupport {

TempDir::TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "velmar-test-XXXXXX").string();
    if (mkdtemp(templ.data())) path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport

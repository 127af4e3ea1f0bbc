// tests/common/test_paths.h -- where a test finds the source tree
// (PBX_SOURCE_DIR) and the build's programs (PBX_BIN_DIR): two strings of the
// small library pbx_test_paths the build generates, not compile definitions,
// so that a test object is the same in every clone and ccache gives a clone
// in another folder the objects of this one. Bench programs still get them as
// definitions, which win.
#pragma once

extern const char pbx_test_source_dir[];
extern const char pbx_test_bin_dir[];

#ifndef PBX_SOURCE_DIR
#define PBX_SOURCE_DIR pbx_test_source_dir
#endif
#ifndef PBX_BIN_DIR
#define PBX_BIN_DIR pbx_test_bin_dir
#endif

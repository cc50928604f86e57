// The headers that nearly every test program reads: compiled once, as the
// precompiled header of qelmo_test_headers, and reused by the test programs
// that run without Qt (qelmo_add_gtest), so that each of their sources
// starts from GoogleTest already read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Text constants of the camera header: the factory test-record templates.
// Each source that includes this header holds its own copies, built while
// the library loads.
#ifndef CAMERA_CAMERA_CONSTANTS_H
#define CAMERA_CAMERA_CONSTANTS_H

#include <string>

namespace HalCamera {

#define CAMERA_TEST_RECORD_PREFIX "testName:%s*#value:"
#define CAMERA_TEST_RECORD_SUFFIX "*#minThreshold:NA*#maxThreshold:NA*#result:pass*#cycle:NA*#errorCode:NA*#time:%s*#\n"

static const std::string kTestRecordPrefix = CAMERA_TEST_RECORD_PREFIX;
static const std::string kTestRecordSuffix = CAMERA_TEST_RECORD_SUFFIX;
static const std::string kTestRecordFormatString = CAMERA_TEST_RECORD_PREFIX "%s" CAMERA_TEST_RECORD_SUFFIX;
static const std::string kTestRecordFormatDate = CAMERA_TEST_RECORD_PREFIX "%4d-%02d-%02d" CAMERA_TEST_RECORD_SUFFIX;
static const std::string kTestRecordFormatDateHour =
    CAMERA_TEST_RECORD_PREFIX "%4d-%02d-%02d %02d:00" CAMERA_TEST_RECORD_SUFFIX;
static const std::string kTestRecordFormatHex = CAMERA_TEST_RECORD_PREFIX "%x" CAMERA_TEST_RECORD_SUFFIX;
static const std::string kTestRecordFormatUnsigned = CAMERA_TEST_RECORD_PREFIX "%u" CAMERA_TEST_RECORD_SUFFIX;
static const std::string kAeccName = "CAMAECC";

} // namespace HalCamera

#endif

# Tests of the report dispatch and the microphone; included from this folder's CMakeLists.txt.
monitor_test(report_dispatch_test SOURCES report_dispatch_test.cpp
  LIBS dispatch_core dispatch_profile profile_fake)
if(WIN32)
  monitor_test(report_dispatch_win32_test SOURCES report_dispatch_win32_test.cpp
               LIBS host_win32 app_test_support)
  monitor_test(microphone_test SOURCES microphone_test.cpp LIBS host_win32)
endif()

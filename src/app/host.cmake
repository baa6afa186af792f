# Device report dispatch and the microphone toggle; included from this folder's CMakeLists.txt.
monitor_library(dispatch_core SOURCES report_dispatch.cpp report_dispatch_handlers.cpp)
# The profile manager behind the dispatch's ProfileSource.
monitor_library(dispatch_profile SOURCES report_dispatch_profile.cpp
  LIBS dispatch_core profile_core)
if(WIN32)
  monitor_library(host_win32
    SOURCES microphone.cpp microphone_callbacks.cpp microphone_mixer.cpp report_dispatch_win32.cpp
    LIBS dispatch_core win32 ole32 winmm)
endif()

// The function codes a button can be assigned, with the device function class and text id
// belonging to each.
#pragma once

#include <array>
#include <cstdint>

namespace profile {

struct FunctionCodeRow {
  std::uint16_t Code;
  std::int32_t Class;
  std::int32_t TextID;
};

inline constexpr std::array<FunctionCodeRow, 37> FunctionCodeTable{{
    {0, 1, 1},      {1, 2, 2},      {2, 3, 3},      {3, 5, 4},      {4, 4, 5},      {5, 16, 6},
    {6, 15, 7},     {7, 15, 801},   {8, 15, 802},   {9, 15, 803},   {10, 15, 804},  {11, 15, 805},
    {12, 15, 806},  {13, 15, 807},  {14, 15, 808},  {15, 15, 901},  {16, 15, 902},  {17, 15, 903},
    {18, 15, 904},  {19, 15, 905},  {20, 15, 906},  {21, 14, 1001}, {22, 14, 1002}, {23, 14, 1003},
    {24, 14, 1004}, {25, 14, 1005}, {26, 14, 1006}, {27, 14, 1007}, {28, 19, 1008}, {29, 14, 1009},
    {30, 17, 11},   {31, 18, 12},   {32, 8, 13},    {33, 10, 14},   {34, 9, 15},    {35, 13, 16},
    {36, 14, 17},
}};

// The one function the computer carries out itself: toggling the microphone's mute state.
inline constexpr std::uint16_t kFunctionMicrophoneMute = 28;

}  // namespace profile

/*
 * Answers the HidP_* questions from a PreparsedModel, a flat copy of one InterfaceInfo whose only
 * report content is a bitmap of button usages in the input report. MakeModel builds the copy and
 * stamps the tag that HasTag checks; Caps, MaxUsageListLength and GetUsages read nothing but the
 * model, and UsageListDifference works on the caller's lists alone. No state is kept between
 * calls.
 */
#include "hid_model.h"

#include <cstring>

namespace mouse_emu {
namespace {

constexpr char kTag[8] = {'M', 'E', 'M', 'U', 'P', 'P', 'D', '1'};

// Scans until `length` entries or the first 0, which ends a usage list.
bool Contains(const std::uint16_t* list, std::uint32_t length, std::uint16_t usage) {
  for (std::uint32_t i = 0; i < length && list[i] != 0; ++i) {
    if (list[i] == usage) return true;
  }
  return false;
}

}  // namespace

PreparsedModel MakeModel(const InterfaceInfo& info) {
  PreparsedModel m{};
  std::memcpy(m.tag, kTag, sizeof kTag);
  m.iface = info.index;
  m.usagePage = info.usagePage;
  m.usage = info.usage;
  m.inputReportLength = info.inputReportLength;
  m.outputReportLength = info.outputReportLength;
  m.featureReportLength = info.featureReportLength;
  m.buttonReportId = info.buttonReportId;
  m.buttonByteOffset = info.buttonByteOffset;
  m.buttonCount = info.buttonCount;
  return m;
}

bool HasTag(const PreparsedModel& model) {
  return std::memcmp(model.tag, kTag, sizeof kTag) == 0;
}

CapsRecord Caps(const PreparsedModel& m) {
  // Fields not set below stay 0 from the value-initialised record, so only the single input button
  // cap and its data indices are described.
  CapsRecord c{};
  c.field[0] = m.usage;
  c.field[1] = m.usagePage;
  c.field[2] = m.inputReportLength;
  c.field[3] = m.outputReportLength;
  c.field[4] = m.featureReportLength;
  // fields 5..21 are reserved
  c.field[22] = 1;                      // NumberLinkCollectionNodes
  c.field[23] = m.buttonCount ? 1 : 0;  // NumberInputButtonCaps
  c.field[25] = m.buttonCount;          // NumberInputDataIndices
  return c;
}

std::uint32_t MaxUsageListLength(const PreparsedModel& m, int type, std::uint16_t page) {
  // Page 0 asks for every page; only input reports carry usages.
  if (type != kInput || (page != 0 && page != kButtonPage)) return 0;
  return m.buttonCount;
}

std::uint32_t GetUsages(const PreparsedModel& m, int type, std::uint16_t linkCollection,
                        UsagePair* list, std::uint32_t* length, const std::uint8_t* report,
                        std::uint32_t reportLength) {
  if (type < kInput || type > kFeature) return kHidpInvalidReportType;
  if (!length || !report) return kHidpInvalidReportLength;
  const std::uint16_t wanted = type == kInput    ? m.inputReportLength
                               : type == kOutput ? m.outputReportLength
                                                 : m.featureReportLength;
  if (reportLength != wanted || wanted == 0) return kHidpInvalidReportLength;
  // One collection only: 0 is the top-level collection, any other index names none.
  if (type != kInput || m.buttonCount == 0 || linkCollection != 0) return kHidpUsageNotFound;
  // Byte 0 of each report is its report id; the vendor interface's button report must start with
  // 7, for example.
  if (report[0] != m.buttonReportId) return kHidpIncompatibleReportId;
  // Bytes the bitmap spans, rounded up: 24 buttons from offset 1 end at 4. Offset 0 would overlap
  // the report id byte.
  const std::uint32_t end = m.buttonByteOffset + (m.buttonCount + 7u) / 8u;
  if (m.buttonByteOffset == 0 || end > reportLength) return kHidpInvalidPreparsedData;

  std::uint32_t count = 0;
  // This pass only counts, so a short list gets kHidpBufferTooSmall and the needed count with
  // nothing written into it.
  for (std::uint32_t i = 0; i < m.buttonCount; ++i) {
    if (report[m.buttonByteOffset + i / 8] & (1u << (i % 8))) ++count;
  }
  if (count > *length || (count > 0 && !list)) {
    *length = count;
    return kHidpBufferTooSmall;
  }
  std::uint32_t k = 0;
  // Bit i is usage i + 1, lowest first. Example: offset 1 and report 07 05 00 00 ...: byte 1 is
  // 0x05, bits 0 and 2 are set, giving usages 1 and 3 and *length 2; a capacity of 1 would have
  // returned the too-small status with *length 2 instead.
  for (std::uint32_t i = 0; i < m.buttonCount; ++i) {
    if (report[m.buttonByteOffset + i / 8] & (1u << (i % 8))) {
      list[k++] = UsagePair{static_cast<std::uint16_t>(i + 1), kButtonPage};
    }
  }
  *length = count;
  return kHidpSuccess;
}

std::uint32_t UsageListDifference(const std::uint16_t* previous, const std::uint16_t* current,
                                  std::uint16_t* breaks, std::uint16_t* makes,
                                  std::uint32_t length) {
  // Each output takes a usage once even when its input lists it twice. Example, length 3: previous
  // {1,3,0} and current {3,4,0} give breaks {1,0,0} and makes {4,0,0}.
  std::uint32_t b = 0, k = 0;
  for (std::uint32_t i = 0; i < length && previous[i] != 0; ++i) {
    if (!Contains(current, length, previous[i]) && !Contains(breaks, b, previous[i])) {
      breaks[b++] = previous[i];
    }
  }
  for (std::uint32_t i = 0; i < length && current[i] != 0; ++i) {
    if (!Contains(previous, length, current[i]) && !Contains(makes, k, current[i])) {
      makes[k++] = current[i];
    }
  }
  // All `length` entries of both outputs are written, so nothing the caller left in them survives.
  for (; b < length; ++b) breaks[b] = 0;
  for (; k < length; ++k) makes[k] = 0;
  return kHidpSuccess;
}

}  // namespace mouse_emu

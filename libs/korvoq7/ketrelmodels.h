#pragma once

#include <QtGlobal>

// The mouse the library speaks to. The family's model table takes its ids from here.
namespace KetrelModels {

inline constexpr quint16 VendorId = 0x1B80;
inline constexpr quint16 ProductId = 0xB50D;
// The profiles its blocks hold.
inline constexpr int Profiles = 5;

} // namespace KetrelModels

// The things' error lines, GBK as the log writes them. Each is the middle of a line that names
// the operation first: "CBox::Create, <text>!".
#pragma once

namespace ThingLog {
// 创建地图物件失败
inline constexpr const char VIEW_CREATE[] = "\xb4\xb4\xbd\xa8\xb5\xd8\xcd\xbc\xce\xef\xbc\xfe\xca\xa7\xb0\xdc";
// 物件为NULL
inline constexpr const char NO_VIEW[] = "\xce\xef\xbc\xfe\xce\xaaNULL";
}  // namespace ThingLog

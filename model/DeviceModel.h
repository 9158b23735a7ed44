// The model texts the devices report, and what the tool makes of them: an
// IP card (camera) or a network controller, and a controller's camera table
// layout.
#pragma once

#include <string_view>

namespace korvo {

inline constexpr std::string_view kModelIpCard = "IPCARD";
inline constexpr std::string_view kModelController = "CONTROLLER";
inline constexpr std::string_view kModelStHub80 = "ST-HUB80";

enum class DeviceKind { Other, Camera, Controller };

// "IPCARD" is a camera; "CONTROLLER" and "ST-HUB80" are controllers; every
// other text (any other case included) is neither.
DeviceKind KindOfModel(std::string_view model);
inline bool IsCameraModel(std::string_view model) { return KindOfModel(model) == DeviceKind::Camera; }
inline bool IsControllerModel(std::string_view model) { return KindOfModel(model) == DeviceKind::Controller; }

// Camera table layout of a controller: 112 positions in groups of 7 for a
// "CONTROLLER" (the model text is compared over its own length, so an empty
// text or a leading part of "CONTROLLER" counts too), otherwise 100
// positions in groups of 10.
struct TableLayout {
    int size = 100;
    int groupSize = 10;
};
TableLayout TableLayoutOf(std::string_view model);

}  // namespace korvo

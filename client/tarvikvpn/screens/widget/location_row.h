// A location or a country in the form that LocationSummary.qml and Quality.qml draw.
#pragma once

#include <QVariantMap>

namespace tarvikvpn {

struct LocationState;
struct ServerAreaGroup;
struct ServerCountryGroup;

// Testers see the load as a word beside its icon.
enum class LoadWord { hidden, shown };

// Both have "id", "name", "flag", "selected", "latency", "latencyGrade", "loadIcon" and "debugLoad".
// A location adds "subTitle", "tagged" and "favorite".
QVariantMap locationRow(const LocationState& state, const ServerAreaGroup& location,
                        LoadWord word = LoadWord::hidden);
// A country adds "expand" and "groups", and shows the figures of its fastest location.
QVariantMap countryRow(const LocationState& state, const ServerCountryGroup& country, LoadWord word);

}  // namespace tarvikvpn

// Marks an aggregate as a record of the engine's JSON form (utils/json_record.h).
#pragma once

#include <boost/describe/class.hpp>

// Goes last inside the struct. The listed members are read and written in this order, after those of the
// bases, each under its own name as the JSON key.
#define OSTREL_RECORD(Type, Bases, ...) BOOST_DESCRIBE_CLASS(Type, Bases, (__VA_ARGS__), (), ())

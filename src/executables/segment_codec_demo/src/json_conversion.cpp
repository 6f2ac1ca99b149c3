/*
 * Turns a message into JSON with the library's printer and fills a message from JSON text, raising
 * any parser failure as std::runtime_error.
 */
#include "json_conversion.hpp"

#include <google/protobuf/util/json_util.h>

#include <stdexcept>

std::string pb2json(const google::protobuf::Message &msg) {
    google::protobuf::util::JsonPrintOptions options;
    // Field names stay as written in the message definition instead of being turned into camel
    // case.
    options.preserve_proto_field_names = true;
    std::string json;
    (void)google::protobuf::util::MessageToJsonString(msg, &json, options);
    return json;
}

void json2pb(google::protobuf::Message &msg, const char *text, size_t length) {
    auto status = google::protobuf::util::JsonStringToMessage(google::protobuf::StringPiece(text, length), &msg);
    if (!status.ok()) throw std::runtime_error(std::string(status.message()));
}

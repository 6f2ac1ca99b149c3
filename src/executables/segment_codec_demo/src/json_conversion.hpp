// Motion messages to and from JSON, through the protocol library's own
// JSON printer and parser.
#pragma once

#include <google/protobuf/message.h>

#include <cstddef>
#include <string>

// The message as a JSON object, fields named as in the message definition.
std::string pb2json(const google::protobuf::Message &msg);

// Fills msg from `length` bytes of JSON text; throws std::runtime_error
// with the parser's description when the text is not such a message.
void json2pb(google::protobuf::Message &msg, const char *text, size_t length);

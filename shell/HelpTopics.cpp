// shell/HelpTopics.cpp — the topic map, one row per topic with its contexts.
#include "HelpTopics.h"

#include <initializer_list>

namespace {

using namespace HelpContext;

// Finds the help topic for a context number by searching a fixed table from top to bottom. Each
// row joins one topic with one kind of context and the ids of that kind, and a context matches
// when kind plus id equals it. Dialog 26, for instance, arrives as 0x2001A and gives topic 1032.
// The kind keeps equal ids apart: dialog 2 leads to 1031, frame area 2 to 1185.
struct TopicRow {
    int topic;
    // One kind per row, so a topic reached by two kinds has two rows, as 1185 and 1187 do.
    unsigned kind;
    // Ids must stay below 0x10000, the distance between the closest kinds; a larger one would run
    // into the next kind's range.
    std::initializer_list<unsigned> ids;
};

// The ids are the help map's context numbers as the help pages were written against them; several
// name commands and dialogs this program does not have, so they stay numbers.
// clang-format off
const TopicRow kTopics[] = {
    {1013, kDialog, {3}},           {1024, kCommand, {57601}},      {1031, kDialog, {2}},
    {1032, kDialog, {26, 657, 666}}, {1035, kDialog, {455}},        {1045, kDialog, {377}},
    {1047, kCommand, {57635}},      {1049, kCommand, {57634}},      {1051, kCommand, {57637}},
    {1058, kDialog, {152}},         {1066, kDialog, {141}},         {1079, kDialog, {118}},
    {1085, kDialog, {419}},         {1086, kDialog, {145}},
    {1088, kDialog, {178, 181, 345, 346, 347, 374, 411}},
    {1089, kDialog, {416}},         {1090, kDialog, {456}},         {1091, kDialog, {412, 417}},
    {1092, kDialog, {381, 382}},    {1094, kDialog, {1404}},        {1097, kDialog, {454}},
    {1098, kDialog, {249, 250}},    {1100, kDialog, {434}},         {1103, kDialog, {420}},
    {1104, kDialog, {184}},         {1105, kDialog, {610}},         {1106, kDialog, {110}},
    {1107, kDialog, {166}},         {1108, kDialog, {79}},          {1110, kDialog, {124}},
    {1116, kDialog, {146}},         {1119, kDialog, {201}},         {1120, kDialog, {167}},
    {1122, kDialog, {642}},         {1124, kDialog, {180}},         {1125, kDialog, {490}},
    {1126, kDialog, {158}},         {1127, kDialog, {200}},         {1129, kDialog, {256}},
    {1130, kDialog, {277}},         {1131, kDialog, {153}},         {1133, kDialog, {364}},
    {1134, kDialog, {426}},         {1135, kDialog, {619}},         {1137, kDialog, {713}},
    {1138, kDialog, {259}},         {1139, kDialog, {260}},         {1140, kDialog, {351}},
    {1141, kDialog, {372}},         {1143, kDialog, {375}},         {1144, kDialog, {402, 403}},
    {1145, kDialog, {443}},         {1160, kDialog, {406}},         {1161, kDialog, {211}},
    {1163, kDialog, {272}},         {1164, kDialog, {620}},         {1166, kDialog, {213}},
    {1170, kDialog, {261}},         {1171, kDialog, {273}},         {1173, kDialog, {255}},
    {1174, kDialog, {401}},         {1176, kCommand, {32787}},      {1177, kCommand, {105}},
    {1178, kCommand, {32788}},      {1179, kCommand, {33027}},
    {1185, kCommand, {57603}},      {1185, kFrameArea, {2}},
    {1186, kCommand, {32773, 32774, 32775, 32776, 32777, 32778, 32779, 32794, 32798, 32814,
                      32818, 32843, 32845, 32864, 32866}},
    {1187, kCommand, {33039, 33040, 33106}}, {1187, kControl, {59146}},
    {1188, kCommand, {107, 108, 32780, 32781, 32782, 32783}},
    {1189, kControl, {59393}},      {1190, kDialog, {142}},         {1205, kDialog, {100}},
    {1304, kDialog, {439, 459}},
};
// clang-format on

}  // namespace

// The context is the full sum, not a bare id: command 57601 must come as 0x1E101 to reach topic
// 1024.
int HelpTopicForContext(unsigned context)
{
    // Should two rows hold the same context, the earlier one answers.
    for (const TopicRow& row : kTopics)
        for (unsigned id : row.ids)
            if (row.kind + id == context) return row.topic;
    // Zero or an id without its kind also ends here, as the smallest sum in the table is above
    // 0x10000.
    return kHelpDefaultTopic;
}

// The JSON document library: a tree of values (numbers, strings, booleans,
// nulls, lists and objects with ordered, named members), a lenient parser,
// compact and indented writers, and file and stream loading and saving.
//
// Ownership: a container owns its children and a member record its value;
// factories (Generate) and the loaders hand a new tree to the caller, who
// frees all of it by freeing its root. Errors are exceptions derived from
// nettoyer::Error; the parser never raises and answers bad text with no
// tree.
#pragma once

#include "json/BalTree.h"
#include "json/JsonBase.h"
#include "json/JsonErrors.h"
#include "json/JsonList.h"
#include "json/JsonObject.h"
#include "json/JsonScalars.h"
#include "json/JsonStreamed.h"
#include "json/JsonText.h"
#include "json/TaggedValue.h"

#pragma once
// The module's files: streams of every kind, directory searches, the copy helpers and the file
// index of mounted data with its resource streams.
#include "engine/file/dir_search.h"
#include "engine/file/file_index.h"
#include "engine/file/file_stream.h"
#include "engine/file/file_system.h"
#include "engine/file/fzfs_pack.h"
#include "engine/file/gz_file_stream.h"
#include "engine/file/resource_stream.h"
#include "engine/file/scrambled_stream.h"
#include "engine/file/scrambler.h"
#include "engine/file/stream.h"
#include "engine/file/stream_copy.h"

// Fixture: includes running down the order, and a generated header.
#pragma once
#include "base/frame.h"
#include "generated_table.h"

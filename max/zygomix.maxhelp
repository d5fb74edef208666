{
	"patcher" : {
		"fileversion" : 1,
		"appversion" : {
			"major" : 8,
			"minor" : 6,
			"revision" : 0,
			"architecture" : "x64",
			"modernui" : 1
		},
		"classnamespace" : "box",
		"rect" : [
			50.0,
			80.0,
			790.0,
			530.0
		],
		"bglocked" : 0,
		"openinpresentation" : 0,
		"default_fontsize" : 12.0,
		"default_fontface" : 0,
		"default_fontname" : "Arial",
		"gridonopen" : 1,
		"gridsize" : [
			15.0,
			15.0
		],
		"gridsnaponopen" : 1,
		"objectsnaponopen" : 1,
		"statusbarvisible" : 2,
		"toolbarvisible" : 1,
		"lefttoolbarpinned" : 0,
		"toptoolbarpinned" : 0,
		"righttoolbarpinned" : 0,
		"bottomtoolbarpinned" : 0,
		"toolbars_unpinned_last_save" : 0,
		"tallnewobj" : 0,
		"boxanimatetime" : 200,
		"enablehscroll" : 1,
		"enablevscroll" : 1,
		"devicewidth" : 0.0,
		"description" : "",
		"digest" : "",
		"tags" : "",
		"style" : "",
		"subpatcher_template" : "",
		"assistshowspatchername" : 0,
		"boxes" : [
			{
				"box" : {
					"id" : "obj-1",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						20.0,
						15.0,
						200.0,
						27.0
					],
					"text" : "zygomix",
					"fontface" : 1,
					"fontsize" : 18.0
				}
			},
			{
				"box" : {
					"id" : "obj-2",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						20.0,
						45.0,
						740.0,
						20.0
					],
					"text" : "Recombines two lists of integers into two children, the crossover step of a genetic algorithm."
				}
			},
			{
				"box" : {
					"id" : "obj-3",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						20.0,
						65.0,
						740.0,
						20.0
					],
					"text" : "Arguments: mode (0 to 16, default 1), then the chance in percent that a segment is exchanged (0 to 100, default 5)."
				}
			},
			{
				"box" : {
					"id" : "obj-4",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						20.0,
						100.0,
						340.0,
						34.0
					],
					"text" : "Mode 1 to 16 is the segment length. Here segments of 2, each exchanged with a chance of 50%.",
					"linecount" : 2
				}
			},
			{
				"box" : {
					"id" : "obj-5",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [
						""
					],
					"patching_rect" : [
						20.0,
						140.0,
						110.0,
						22.0
					],
					"text" : "1 2 3 4 5 6 7 8"
				}
			},
			{
				"box" : {
					"id" : "obj-6",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						135.0,
						140.0,
						250.0,
						34.0
					],
					"text" : "parent A: passes through unchanged until a parent B is stored, then recombines"
				}
			},
			{
				"box" : {
					"id" : "obj-7",
					"maxclass" : "button",
					"numinlets" : 1,
					"numoutlets" : 1,
					"outlettype" : [
						"bang"
					],
					"patching_rect" : [
						60.0,
						180.0,
						24.0,
						24.0
					],
					"parameter_enable" : 0
				}
			},
			{
				"box" : {
					"id" : "obj-8",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						88.0,
						182.0,
						150.0,
						20.0
					],
					"text" : "bang: again, new draws"
				}
			},
			{
				"box" : {
					"id" : "obj-9",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [
						""
					],
					"patching_rect" : [
						92.0,
						240.0,
						150.0,
						22.0
					],
					"text" : "10 20 30 40 50 60 70 80"
				}
			},
			{
				"box" : {
					"id" : "obj-10",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						247.0,
						240.0,
						130.0,
						20.0
					],
					"text" : "parent B: only stored"
				}
			},
			{
				"box" : {
					"id" : "obj-11",
					"maxclass" : "newobj",
					"numinlets" : 2,
					"numoutlets" : 2,
					"outlettype" : [
						"",
						""
					],
					"patching_rect" : [
						20.0,
						300.0,
						80.0,
						22.0
					],
					"text" : "zygomix 2 50"
				}
			},
			{
				"box" : {
					"id" : "obj-12",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [
						""
					],
					"patching_rect" : [
						20.0,
						350.0,
						120.0,
						22.0
					],
					"text" : ""
				}
			},
			{
				"box" : {
					"id" : "obj-13",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [
						""
					],
					"patching_rect" : [
						150.0,
						350.0,
						130.0,
						22.0
					],
					"text" : ""
				}
			},
			{
				"box" : {
					"id" : "obj-14",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						20.0,
						375.0,
						120.0,
						20.0
					],
					"text" : "child A"
				}
			},
			{
				"box" : {
					"id" : "obj-15",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						150.0,
						375.0,
						130.0,
						20.0
					],
					"text" : "child B, sent first"
				}
			},
			{
				"box" : {
					"id" : "obj-16",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						400.0,
						100.0,
						360.0,
						34.0
					],
					"text" : "Mode 0: the segment length comes in at the third inlet, an int, or a list of candidates drawn from at every recombination.",
					"linecount" : 2
				}
			},
			{
				"box" : {
					"id" : "obj-17",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [
						""
					],
					"patching_rect" : [
						400.0,
						140.0,
						170.0,
						22.0
					],
					"text" : "1 2 3 4 5 6 7 8 9 10 11 12"
				}
			},
			{
				"box" : {
					"id" : "obj-18",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						575.0,
						140.0,
						190.0,
						20.0
					],
					"text" : "parent A, longer: the rest stays"
				}
			},
			{
				"box" : {
					"id" : "obj-19",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [
						""
					],
					"patching_rect" : [
						420.0,
						175.0,
						40.0,
						22.0
					],
					"text" : "bang"
				}
			},
			{
				"box" : {
					"id" : "obj-20",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [
						""
					],
					"patching_rect" : [
						436.0,
						205.0,
						150.0,
						22.0
					],
					"text" : "-1 -2 -3 -4 -5 -6 -7 -8"
				}
			},
			{
				"box" : {
					"id" : "obj-21",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						591.0,
						205.0,
						80.0,
						20.0
					],
					"text" : "parent B"
				}
			},
			{
				"box" : {
					"id" : "obj-22",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [
						""
					],
					"patching_rect" : [
						480.0,
						240.0,
						30.0,
						22.0
					],
					"text" : "3"
				}
			},
			{
				"box" : {
					"id" : "obj-23",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [
						""
					],
					"patching_rect" : [
						515.0,
						240.0,
						50.0,
						22.0
					],
					"text" : "1 2 4"
				}
			},
			{
				"box" : {
					"id" : "obj-24",
					"maxclass" : "number",
					"numinlets" : 1,
					"numoutlets" : 2,
					"outlettype" : [
						"",
						"bang"
					],
					"patching_rect" : [
						570.0,
						240.0,
						50.0,
						22.0
					],
					"parameter_enable" : 0
				}
			},
			{
				"box" : {
					"id" : "obj-25",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						625.0,
						242.0,
						140.0,
						20.0
					],
					"text" : "segment length"
				}
			},
			{
				"box" : {
					"id" : "obj-26",
					"maxclass" : "newobj",
					"numinlets" : 3,
					"numoutlets" : 2,
					"outlettype" : [
						"",
						""
					],
					"patching_rect" : [
						400.0,
						300.0,
						80.0,
						22.0
					],
					"text" : "zygomix 0 30"
				}
			},
			{
				"box" : {
					"id" : "obj-27",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [
						""
					],
					"patching_rect" : [
						400.0,
						350.0,
						170.0,
						22.0
					],
					"text" : ""
				}
			},
			{
				"box" : {
					"id" : "obj-28",
					"maxclass" : "message",
					"numinlets" : 2,
					"numoutlets" : 1,
					"outlettype" : [
						""
					],
					"patching_rect" : [
						580.0,
						350.0,
						170.0,
						22.0
					],
					"text" : ""
				}
			},
			{
				"box" : {
					"id" : "obj-29",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						400.0,
						375.0,
						170.0,
						20.0
					],
					"text" : "child A"
				}
			},
			{
				"box" : {
					"id" : "obj-30",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						580.0,
						375.0,
						170.0,
						20.0
					],
					"text" : "child B"
				}
			},
			{
				"box" : {
					"id" : "obj-31",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						20.0,
						415.0,
						740.0,
						48.0
					],
					"text" : "A list at the left inlet passes through unchanged until a parent B has arrived. Lists hold up to 32 integers. All zygomix objects share one random stream, which starts from the same state whenever the module is loaded, so a patch replays the same way after a restart.",
					"linecount" : 3
				}
			},
			{
				"box" : {
					"id" : "obj-32",
					"maxclass" : "comment",
					"numinlets" : 1,
					"numoutlets" : 0,
					"patching_rect" : [
						20.0,
						470.0,
						740.0,
						20.0
					],
					"text" : "zygomix 1.0.0. Copyright 2026 the zygomix developers. Released under the BSD 3-Clause license (see LICENSE)."
				}
			}
		],
		"lines" : [
			{
				"patchline" : {
					"destination" : [
						"obj-11",
						0
					],
					"source" : [
						"obj-5",
						0
					]
				}
			},
			{
				"patchline" : {
					"destination" : [
						"obj-11",
						0
					],
					"source" : [
						"obj-7",
						0
					]
				}
			},
			{
				"patchline" : {
					"destination" : [
						"obj-11",
						1
					],
					"source" : [
						"obj-9",
						0
					]
				}
			},
			{
				"patchline" : {
					"destination" : [
						"obj-12",
						1
					],
					"source" : [
						"obj-11",
						0
					]
				}
			},
			{
				"patchline" : {
					"destination" : [
						"obj-13",
						1
					],
					"source" : [
						"obj-11",
						1
					]
				}
			},
			{
				"patchline" : {
					"destination" : [
						"obj-26",
						0
					],
					"source" : [
						"obj-17",
						0
					]
				}
			},
			{
				"patchline" : {
					"destination" : [
						"obj-26",
						0
					],
					"source" : [
						"obj-19",
						0
					]
				}
			},
			{
				"patchline" : {
					"destination" : [
						"obj-26",
						1
					],
					"source" : [
						"obj-20",
						0
					]
				}
			},
			{
				"patchline" : {
					"destination" : [
						"obj-26",
						2
					],
					"source" : [
						"obj-22",
						0
					]
				}
			},
			{
				"patchline" : {
					"destination" : [
						"obj-26",
						2
					],
					"source" : [
						"obj-23",
						0
					]
				}
			},
			{
				"patchline" : {
					"destination" : [
						"obj-26",
						2
					],
					"source" : [
						"obj-24",
						0
					]
				}
			},
			{
				"patchline" : {
					"destination" : [
						"obj-27",
						1
					],
					"source" : [
						"obj-26",
						0
					]
				}
			},
			{
				"patchline" : {
					"destination" : [
						"obj-28",
						1
					],
					"source" : [
						"obj-26",
						1
					]
				}
			}
		],
		"dependency_cache" : [],
		"autosave" : 0
	}
}

# Builds the workload named by PEER_WORKLOAD and times it with the same frame clock as our side
# (bench/peer/ours): the gap between the starts of consecutive frames, the first PEER_WARM
# frames dropped, the next PEER_FRAMES kept; then one RESULT line and quit.
#   idle     1,000 objects whose script has a _process
#   native   1,000 objects processing with no script: the engine's own dispatch, with no body
#   physics  300 trigger volumes, 30 moving kinematic bodies, one move_and_slide mover
#   empty    nothing; prints when the first frame ended (Unix microseconds, millisecond steps)
# Counts, sizes, speeds and the step are those of bench/peer/ours/scenes.cpp.
extends Node

const IdleScript = preload("res://idle.gd")

const IDLE_OBJECTS = 1000
const TRIGGER_VOLUMES = 300
const KINEMATIC_BODIES = 30
const STREET = 150.0
const RUNNER_SPEED = 12.0
const VEHICLE_SPEED = 10.0

const LAYER_GROUND = 1
const LAYER_COIN = 2
const LAYER_VEHICLE = 4
const LAYER_VEHICLE_TRIGGER = 8
const LAYER_RUNNER = 16

var workload = ""
var warm = 750
var frames = 1500
var gaps = []
var frames_seen = 0
var last_us = 0
var physics_frames_at_start = 0

var vehicles = []
var runner = null
var steps = 0
var enters = 0
var exits = 0


func _ready():
	set_physics_process(false)
	process_priority = -1000  # the frame clock runs before every other callback of the frame
	workload = OS.get_environment("PEER_WORKLOAD")
	if OS.get_environment("PEER_WARM") != "":
		warm = int(OS.get_environment("PEER_WARM"))
	if OS.get_environment("PEER_FRAMES") != "":
		frames = int(OS.get_environment("PEER_FRAMES"))
	match workload:
		"idle":
			for i in range(IDLE_OBJECTS):
				var object = Spatial.new()
				object.set_script(IdleScript)
				add_child(object)
		"native":
			for i in range(IDLE_OBJECTS):
				var object = Spatial.new()
				add_child(object)
				object.set_process(true)
		"physics":
			_build_physics()
		"empty":
			pass
		_:
			printerr("peer bench: unknown workload '%s'" % workload)
			get_tree().quit(2)
			set_process(false)
			return
	gaps.resize(frames)
	set_physics_process(workload == "physics")


func _process(_delta):
	if workload == "empty":
		call_deferred("_first_frame_done")  # runs after every other callback of this frame
		set_process(false)
		return
	var now = OS.get_ticks_usec()
	if frames_seen > warm:
		gaps[frames_seen - warm - 1] = now - last_us
	elif frames_seen == warm:
		physics_frames_at_start = Engine.get_physics_frames()
	last_us = now
	frames_seen += 1
	if frames_seen == warm + frames + 1:
		_report()
		set_process(false)
		get_tree().quit()


func _first_frame_done():
	print("RESULT engine=peer workload=empty first_frame_end_unix_us=%d" % (OS.get_system_time_msecs() * 1000))
	get_tree().quit()


func _report():
	var steps_per_frame = float(Engine.get_physics_frames() - physics_frames_at_start) / frames
	gaps.sort()
	var line = "RESULT engine=peer workload=%s frames=%d median_us=%d steps_per_frame=%.3f" % [
		workload, frames, gaps[frames / 2], steps_per_frame]
	if workload == "idle":
		var ticks = 0
		for object in get_children():
			ticks += object.ticks
		line += " ticks=%d" % ticks
	elif workload == "physics":
		line += " steps=%d enters=%d exits=%d runner_y=%.3f runner_z=%.3f grounded=%d" % [
			steps, enters, exits, runner.translation.y, runner.translation.z, 1 if runner.is_on_floor() else 0]
	print(line)


func _physics_process(delta):
	steps += 1
	var travelled = steps * delta * VEHICLE_SPEED
	for i in range(vehicles.size()):
		var z = i * 5.0 - travelled
		while z < 0.0:
			z += STREET
		vehicles[i].translation = Vector3(_lane(i), 1.0, z)
	if runner.translation.z > STREET:
		runner.translation = Vector3(0, 0.1, 0)
	runner.move_and_slide(Vector3(0, -RUNNER_SPEED, RUNNER_SPEED), Vector3.UP)


static func _lane(i):
	return float(i % 3 - 1) * 2.5


static func _box(extents):
	var shape = CollisionShape.new()
	shape.shape = BoxShape.new()
	shape.shape.extents = extents
	return shape


func _build_physics():
	var ground = StaticBody.new()
	ground.collision_layer = LAYER_GROUND
	ground.collision_mask = 0
	ground.add_child(_box(Vector3(5, 0.5, (STREET + 20) * 0.5)))
	ground.translation = Vector3(0, -0.5, STREET * 0.5)
	add_child(ground)
	# Trigger volumes in three lanes, every 1.5 units: the runner's lane is full of them.
	for i in range(TRIGGER_VOLUMES):
		var coin = Area.new()
		coin.collision_layer = LAYER_COIN
		coin.collision_mask = LAYER_RUNNER
		coin.add_child(_box(Vector3(0.3, 0.3, 0.1)))
		coin.translation = Vector3(_lane(i), 0.8, (i / 3) * 1.5)
		coin.connect("body_entered", self, "_entered")
		coin.connect("body_exited", self, "_exited")
		add_child(coin)
	# Kinematic vehicles driving at the runner, each with a trigger volume. The body's own box
	# is on a layer nothing collides with, as our vehicles pass through the runner.
	for i in range(KINEMATIC_BODIES):
		var vehicle = KinematicBody.new()
		vehicle.collision_layer = LAYER_VEHICLE
		vehicle.collision_mask = 0
		vehicle.add_child(_box(Vector3(0.8, 1.0, 1.5)))
		var trigger = Area.new()
		trigger.collision_layer = LAYER_VEHICLE_TRIGGER
		trigger.collision_mask = LAYER_RUNNER | LAYER_COIN | LAYER_GROUND
		trigger.add_child(_box(Vector3(0.8, 1.0, 1.5)))
		for signal_name in ["body_entered", "area_entered"]:
			trigger.connect(signal_name, self, "_entered")
		for signal_name in ["body_exited", "area_exited"]:
			trigger.connect(signal_name, self, "_exited")
		vehicle.add_child(trigger)
		vehicle.translation = Vector3(_lane(i), 1.0, i * 5.0)
		add_child(vehicle)
		vehicles.append(vehicle)
	# The runner: an upright capsule 2 units tall, radius 0.5, standing on the ground.
	runner = KinematicBody.new()
	runner.collision_layer = LAYER_RUNNER
	runner.collision_mask = LAYER_GROUND
	var capsule = CollisionShape.new()
	capsule.shape = CapsuleShape.new()
	capsule.shape.radius = 0.5
	capsule.shape.height = 1.0  # the cylinder between the caps
	capsule.rotation_degrees = Vector3(90, 0, 0)  # capsules lie along Z
	capsule.translation = Vector3(0, 1, 0)
	runner.add_child(capsule)
	runner.translation = Vector3(0, 0.1, 0)
	add_child(runner)


func _entered(_other):
	enters += 1


func _exited(_other):
	exits += 1

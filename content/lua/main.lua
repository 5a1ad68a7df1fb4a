-- Runs once at start-up, before the first state exists.
print("Tolvanu scripts loaded")

// The label job's job_screen.

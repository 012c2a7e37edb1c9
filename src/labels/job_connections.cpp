// The label job's job_connections.

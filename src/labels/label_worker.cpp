// The label job's label_worker.
